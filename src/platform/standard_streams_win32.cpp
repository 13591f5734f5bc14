#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

void standard_streams_as_bytes() {
    for (int fd = 0; fd <= 2; ++fd) ::_setmode(fd, _O_BINARY);
    _fmode = _O_BINARY;  // files the C runtime opens later, too
}
