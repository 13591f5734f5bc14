// For code and tests that hold a POSIX stat record: the file identity in it.
#pragma once

#include "platform/file_identity.h"

struct stat;
FileId file_id(const struct stat& st);
