#pragma once

// The general file utilities (files/), under the short names the codecs use.

#include "files/AtomicFile.h"
#include "files/DiskFile.h"
#include "files/MappedFile.h"
#include "files/Parallel.h"

namespace imaging {

using files::AtomicFile;
using files::DiskFile;
using files::FileError;
using files::MappedFile;
using files::orderedPipeline;
using files::parallelBands;
using files::threadsFor;
using files::workerThreads;
using files::writeAtomically;

}  // namespace imaging
