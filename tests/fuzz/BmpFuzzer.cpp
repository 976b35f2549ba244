// libFuzzer entry point: the file-type check and both bitmap readers on
// arbitrary bytes; small pictures that read go on through every encoder and
// the PDF writer.

#include "imaging/BmpReader.h"
#include "imaging/Convert.h"
#include "imaging/ImageCodec.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Never destroyed: the exit handler below still needs it.
const std::string& workFolder() {
    static const std::string* folder = [] {
        auto* t = new std::string("/tmp/hotkey-fuzz-XXXXXX");
        if (!::mkdtemp(t->data())) std::abort();
        std::atexit([] {
            for (const char* name : {"/input.jpg", "/input.bmp", "/out.Jpg", "/out.Png", "/out.Gif",
                                     "/out.Tif", "/out.Bmp", "/out.pdf"})
                ::unlink((workFolder() + name).c_str());
            ::rmdir(workFolder().c_str());
        });
        return t;
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The name matters to DetectFileType; let the input choose it.
    const std::string path = workFolder() + (size % 2 ? "/input.jpg" : "/input.bmp");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    imaging::CImageCodec codec(workFolder());
    files::DiskFile file;
    if (!file.Open(path, files::DiskFile::modeRead)) std::abort();
    std::uint16_t type = 0;
    codec.DetectFileType(file, type);

    std::unique_ptr<imaging::CImage> image;
    if (codec.ReadBmp(&file, image) == 0) {
        // Touch every byte the reader claims to have filled.
        unsigned sum = 0;
        for (std::size_t i = 0; i < image->PixelBytes(); ++i) sum += image->GetPixels()[i];
        for (std::size_t i = 0; i < image->PaletteBytes(); ++i) sum += image->GetPalette()[i];
        if (sum == 0xFFFFFFFFu) std::puts("");
    }

    imaging::Raster raster;
    if (imaging::readBmp(path, raster)) {
        unsigned sum = 0;
        for (std::uint8_t b : raster.pixels) sum += b;
        if (sum == 0xFFFFFFFFu) std::puts("");
        // Small pictures go on through every encoder and the PDF writer.
        if (std::int64_t(raster.width) * raster.height <= 4096) {
            const std::string out = workFolder() + "/out.";
            for (const char* type : {"Jpg", "Png", "Gif", "Tif", "Bmp"})
                imaging::ConvertImageFile(path, out + type, type, static_cast<int>(size % 101));
            if (image) imaging::WritePdfFile(*image, out + "pdf", workFolder(), {});
        }
    }
    return 0;
}
