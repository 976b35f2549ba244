#pragma once

// A TIFF of many pages, assembled from pages that were each written as a
// one-page TIFF when they were scanned: one image file directory a page,
// with the page's own fields and its strips copied as they are.

#include <string>
#include <vector>

namespace imaging {

// Writes the pages, in order, as one TIFF at path (under a temporary name,
// renamed into place). False, with nothing at path, when a page cannot be
// read or the file cannot be written; error then says why. rotations, when
// given, turns page i clockwise by rotations[i] degrees (a multiple of 90)
// through its Orientation field: its pixels stay as they are.
bool AssembleTiff(const std::vector<std::string>& pages, const std::string& path,
                  std::string* error = nullptr, const std::vector<int>& rotations = {});

}  // namespace imaging
