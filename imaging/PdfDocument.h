#pragma once

// A PDF of many pages, assembled from pages that were encoded once, as they
// were scanned: JPEG files for colour and grey pages, the packed rows of a
// black-and-white page. Nothing is decoded or encoded again, so memory does
// not grow with the pages. A document of one page is byte for byte what
// WritePdfFile writes of that page.

#include "imaging/ImageCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// The page's image stream, as the one-page writer's forms hold it.
enum class PageEncoding : std::uint8_t {
    Bilevel,     // rows of ceiling(width / 8) bytes, 1 bit a pixel, 0 black
    GreyJpeg,    // a baseline JPEG of one component
    ColourJpeg,  // a baseline JPEG of three components
};

struct EncodedPage {
    std::string path;  // the encoded page's file
    PageEncoding encoding = PageEncoding::ColourJpeg;
    std::int32_t width = 0, height = 0;  // pixels
    PageResolution dpi;
    int rotation = 0;  // clockwise, a multiple of 90 degrees
};

// Encodes a scanned page for a document, as the one-page writer would put it
// in the PDF: a depth 8 image through the grey JPEG conversion, a depth 1
// image as its packed rows. temporaryFolder holds the conversion's TIFF.
// False (and nothing at page.path) when it cannot be written. Colour pages
// are not made here: their JPEG is written while the page arrives.
bool EncodePage(CImage& image, const std::string& temporaryFolder, EncodedPage& page);

// Writes the pages, in order, as one PDF at path (under a temporary name,
// renamed into place). False, with nothing at path, when a page cannot be
// read or the file cannot be written; error then says why.
bool AssemblePdf(const std::vector<EncodedPage>& pages, const std::string& path,
                 std::string* error = nullptr);

}  // namespace imaging
