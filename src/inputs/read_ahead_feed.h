// Which inputs of a walk are handed to the read-ahead pool of the list
// (io/read_ahead.h), and when: the names a folder listing or a -F pattern
// gave that open as files, from the one after the front of the list (the
// front is opened next) as far as the next folder (its entries come first
// once it is walked into), while the pool has a free slot.
#pragma once

#include "inputs/input_list.h"

// Hands the next such names to the pool; nothing without a pool.
void feed_read_ahead(InputList& list);
