#pragma once

#include "Models/StoreClass.h"
#include "Services/BatchQueue.h"

#include <utility>
#include <vector>

// Hospital records, each with its place among the directory's hospitals, handed from the thread
// that parses the directory to the thread that stores them; the storing side stops when an
// insert fails.
using RecordQueue = BatchQueue<std::vector<std::pair<int, StoreClass>>>;
