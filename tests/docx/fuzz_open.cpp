// libFuzzer target: any bytes given as a document file are either opened (and every part read
// and parsed) or refused with folioset::Error; nothing else may escape or crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "core/Error.h"
#include "docx/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/folioset-fuzz-" + std::to_string(getpid()) + ".docx";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        const folioset::docx::Package package(path);
        for (const std::string& part : package.partNames()) {
            try {
                if (part.ends_with(".xml") || part.ends_with(".rels")) {
                    package.xml(part);
                } else {
                    package.readBytes(part);
                }
            } catch (const folioset::Error&) {
            }
        }
        package.mainDocumentRelated("header");
    } catch (const folioset::Error&) {
    }
    std::remove(path.c_str());
    return 0;
}
