#include "support/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zip.h>

namespace folioset::testing {

namespace fs = std::filesystem;

fs::path corpusDir() {
#ifdef FOLIOSET_CORPUS_DIR
    const fs::path dir = FOLIOSET_CORPUS_DIR;
    if (fs::is_directory(dir)) {
        return dir;
    }
#endif
    return {};
}

std::vector<fs::path> validCorpusFiles() {
    std::vector<fs::path> files;
    const fs::path dir = corpusDir();
    if (dir.empty()) {
        return files;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() &&
            (ext == ".docx" || ext == ".docm" || ext == ".dotx" || ext == ".dotm")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string copyInto(const fs::path& from, const fs::path& folder) {
    const fs::path to = folder / from.filename();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
    return to.string();
}

namespace {

zip_t* openArchive(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot open " + path + " as a zip archive");
    }
    return archive;
}

std::string readEntry(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    if (file == nullptr) {
        throw std::runtime_error("cannot read an entry");
    }
    std::string out;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(file);
    if (n < 0) {
        throw std::runtime_error("cannot read an entry to its end");
    }
    return out;
}

} // namespace

std::map<std::string, RawEntry> rawEntries(const std::string& path) {
    zip_t* archive = openArchive(path);
    std::map<std::string, RawEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        RawEntry entry;
        entry.method = st.comp_method;
        entry.crc = st.crc;
        entry.compressed = readEntry(archive, i, ZIP_FL_COMPRESSED);
        entries[st.name] = std::move(entry);
    }
    zip_discard(archive);
    return entries;
}

std::vector<std::string> entryNames(const std::string& path) {
    zip_t* archive = openArchive(path);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        names.emplace_back(zip_get_name(archive, i, 0));
    }
    zip_discard(archive);
    return names;
}

std::string entryText(const std::string& path, const std::string& name) {
    zip_t* archive = openArchive(path);
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        zip_discard(archive);
        throw std::runtime_error(path + " has no entry " + name);
    }
    std::string text = readEntry(archive, static_cast<zip_uint64_t>(index), 0);
    zip_discard(archive);
    return text;
}

void writePackage(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::pair<std::string, std::string>>
minimalDocx(const std::string& body, const std::string& documentRels,
            const std::vector<std::pair<std::string, std::string>>& extraParts,
            const std::string& extraContentTypes) {
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
             extraContentTypes + "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<w:body>" +
             body + "</w:body></w:document>"},
    };
    if (!documentRels.empty()) {
        parts.emplace_back(
            "word/_rels/document.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                documentRels + "</Relationships>");
    }
    parts.insert(parts.end(), extraParts.begin(), extraParts.end());
    return parts;
}

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace folioset::testing
