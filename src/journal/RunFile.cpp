/*
 * Writes and reads a run's journal file. encodeHead, encodeEntry and encodeUndone build the bytes
 * a writer appends, and readRun parses them back into RunRecords. A file is the magic line, then
 * key=value head lines with escaped values, then an empty line, then records. Each record is a
 * kind byte, a length written by putNumber, and that many payload bytes. Document records keep
 * their hashes as eight little-endian bytes and their path as a prefix shared with the previous
 * document plus the rest, so readRun must walk the records in order. keptRuns lists the files
 * whose names parseRunName accepts, newest first, and pruneRuns deletes from that list only files
 * it can lock.
 */
#include "journal/RunFile.h"

#include "core/FileBytes.h"
#include "core/UniqueFd.h"
#include "core/UserFolders.h"
#include "journal/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folioset::journal {

namespace {

// The head must begin with exactly these bytes; readRun returns nothing for any file that does
// not.
constexpr std::string_view kMagic = "folioset run 1\n";
// Record kinds. readRun passes over a record of any other kind by its length, so the records after
// it are still read.
constexpr char kDocument = 'D';
constexpr char kUndone = 'U';

// Option texts may hold any byte but NUL; a head line must stay one line.
std::string escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // A backslash is doubled so that unescape can tell an escaped newline apart from a real
        // backslash followed by the letter n.
        escaped += c == '\\'   ? std::string("\\\\")
                   : c == '\n' ? std::string("\\n")
                   : c == '\r' ? std::string("\\r")
                               : std::string(1, c);
    }
    return escaped;
}

// Reverses escape. A backslash takes the byte after it, turning n and r back into newline and
// carriage return and any other byte, such as a second backslash, into itself. A lone backslash at
// the very end is kept as it is.
std::string unescape(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return plain;
}

// Writes the hash as eight bytes, least significant first, a fixed width that takeHash reads back;
// 0x0102 becomes 02 01 followed by six zero bytes.
void putHash(std::string& out, std::uint64_t hash) {
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>(hash >> (8U * static_cast<unsigned>(i)) & 0xFFU);
    }
}

// Fails without consuming anything when fewer than eight bytes remain; otherwise it advances `in`
// past the hash.
bool takeHash(std::string_view& in, std::uint64_t& hash) {
    if (in.size() < 8) {
        return false;
    }
    hash = 0;
    for (int i = 0; i < 8; ++i) {
        hash |=
            static_cast<std::uint64_t>(static_cast<unsigned char>(in[static_cast<std::size_t>(i)]))
            << (8U * static_cast<unsigned>(i));
    }
    in.remove_prefix(8);
    return true;
}

// The length before the payload lets readRun find where the next record starts without
// understanding this record's payload.
std::string record(char kind, std::string_view payload) {
    std::string out(1, kind);
    putNumber(out, payload.size());
    out += payload;
    return out;
}

// "20261213-134002" or "20261213-134002-3": the moment and the suffix; nothing for another name.
std::optional<std::pair<std::time_t, int>> parseRunName(std::string_view name) {
    const auto number = [](std::string_view text, int& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    int date = 0;
    int time = 0;
    int suffix = 1;
    // Both the date and the time must parse completely, because the end check rejects trailing
    // non-digits. The suffix is optional and defaults to 1, which is the value for the first run
    // begun in a given second.
    if (name.size() < 15 || name[8] != '-' || !number(name.substr(0, 8), date) ||
        !number(name.substr(9, 6), time) ||
        (name.size() > 15 && (name[15] != '-' || !number(name.substr(16), suffix)))) {
        return std::nullopt;
    }
    // Splits the digits arithmetically: date 20261213 gives year 2026, tm_mon 11 and day 13, and
    // time 134002 gives 13:40:02. timegm reads them as UTC, which is how runName writes them.
    std::tm parts{};
    parts.tm_year = date / 10000 - 1900;
    parts.tm_mon = date / 100 % 100 - 1;
    parts.tm_mday = date % 100;
    parts.tm_hour = time / 10000;
    parts.tm_min = time / 100 % 100;
    parts.tm_sec = time % 100;
    return std::pair{timegm(&parts), suffix};
}

} // namespace

std::string defaultStateFolder() {
    return core::userFolder("XDG_STATE_HOME", ".local/state");
}

std::string runsFolder(const std::string& stateFolder) {
    return stateFolder + "/runs";
}

// Values are escaped, so no value can itself contain "\n\n"; the first "\n\n" in the file is
// therefore always the end of the head, which is how readRun finds it.
std::string encodeHead(std::string_view started, std::string_view program,
                       std::string_view options) {
    return std::string(kMagic) + "started=" + escape(started) + "\nprogram=" + escape(program) +
           "\noptions=" + escape(options) + "\n\n";
}

std::string encodeEntry(const JournalEntry& entry, std::string_view delta,
                        std::string_view previousPath) {
    // The fields are written in exactly the order readRun takes them back; changing the order on
    // one side alone makes every later field misread.
    std::string payload;
    putNumber(payload, entry.newSize);
    putHash(payload, entry.newHash);
    putNumber(payload, entry.oldSize);
    putHash(payload, entry.oldHash);
    putNumber(payload, static_cast<std::uint64_t>(entry.oldModified.tv_sec));
    putNumber(payload, static_cast<std::uint64_t>(entry.oldModified.tv_nsec));
    // The length of the prefix shared with the previous document's path. For "/home/a/x.docx"
    // after "/home/a/y.docx", shared is 8 and only "x.docx" is stored.
    const auto shared =
        static_cast<std::size_t>(std::mismatch(entry.path.begin(), entry.path.end(),
                                               previousPath.begin(), previousPath.end())
                                     .first -
                                 entry.path.begin());
    putNumber(payload, shared);
    putNumber(payload, entry.path.size() - shared);
    payload.append(entry.path, shared);
    // The delta has no length of its own; readRun takes it as whatever remains of the record's
    // length after the path.
    payload += delta;
    return record(kDocument, payload);
}

std::string encodeUndone(std::string_view note) {
    return record(kUndone, note);
}

std::optional<RunRecords> readRun(const std::string& file, RunReading reading) {
    const core::UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!fd || fstat(fd.get(), &status) != 0) {
        return std::nullopt;
    }
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);

    // The head is a few short lines.
    std::string head;
    // Only the first 64 KiB is searched for the end of the head. A longer head, or a file that
    // lacks the magic line, gives nothing.
    const bool headRead = core::readAt(fd.get(), head, 0, std::min<std::uint64_t>(fileSize, 65536));
    const std::size_t headEnd = head.find("\n\n");
    if (!headRead || !head.starts_with(kMagic) || headEnd == std::string::npos) {
        return std::nullopt;
    }
    RunRecords run;
    const std::filesystem::path path(file);
    run.info.file = file;
    run.info.name = path.stem().string();
    // The substring runs up to and including headEnd, so the last head line keeps its newline, and
    // every line ends where the loop cuts it.
    std::string_view lines =
        std::string_view(head).substr(kMagic.size(), headEnd + 1 - kMagic.size());
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end + 1);
        // Keys the reader does not know are ignored, and a line without '=' gives an empty value.
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        std::string value =
            equals == std::string_view::npos ? "" : unescape(line.substr(equals + 1));
        if (key == "started") {
            run.info.started = std::move(value);
        } else if (key == "program") {
            run.info.program = std::move(value);
        } else if (key == "options") {
            run.info.options = std::move(value);
        }
    }

    if (reading == RunReading::HeadOnly) {
        return run;
    }

    std::uint64_t at = headEnd + 2;
    // A record's fields and path fit in this much; its delta is not read.
    constexpr std::uint64_t kRecordStart = 4200;
    std::string buffer;
    while (at < fileSize) {
        // Reads at most kRecordStart bytes from the record's start; near the end of the file the
        // read is shorter.
        if (!core::readAt(fd.get(), buffer, at, std::min(kRecordStart, fileSize - at))) {
            break;
        }
        const std::size_t got = buffer.size();
        std::string_view in(buffer);
        const char kind = in.front();
        in.remove_prefix(1);
        std::uint64_t size = 0;
        if (!takeNumber(in, size)) {
            break;
        }
        // The payload's offset in the file: the record's start plus the kind byte and the encoded
        // length, which together are what has been consumed from the buffer so far.
        const std::uint64_t payloadAt = at + (got - in.size());
        if (payloadAt + size > fileSize) {
            // The last record, cut short by a kill.
            break;
        }
        in = in.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, in.size())));
        if (kind == kUndone) {
            run.info.undone = true;
            run.info.undoneNote.assign(in);
        } else if (kind == kDocument) {
            JournalEntry entry;
            std::uint64_t seconds = 0;
            std::uint64_t nanoseconds = 0;
            std::uint64_t shared = 0;
            std::uint64_t pathSize = 0;
            const std::size_t before = in.size();
            // The prefix comes from the last document read, matching the previousPath the writer
            // used; an undone record between two documents does not change it.
            const std::string_view previous =
                run.entries.empty() ? std::string_view() : run.entries.back().path;
            if (!takeNumber(in, entry.newSize) || !takeHash(in, entry.newHash) ||
                !takeNumber(in, entry.oldSize) || !takeHash(in, entry.oldHash) ||
                !takeNumber(in, seconds) || !takeNumber(in, nanoseconds) ||
                !takeNumber(in, shared) || !takeNumber(in, pathSize) || pathSize > in.size() ||
                shared > previous.size()) {
                break;
            }
            entry.path.assign(previous.substr(0, static_cast<std::size_t>(shared)));
            entry.path.append(in.substr(0, static_cast<std::size_t>(pathSize)));
            entry.oldModified.tv_sec = static_cast<std::time_t>(seconds);
            entry.oldModified.tv_nsec = static_cast<long>(nanoseconds);
            // Counts the payload bytes that come before the delta. With 60 bytes of numbers and
            // hashes and a 6-byte path rest, the delta starts 66 bytes into the payload and is
            // size - 66 bytes long.
            const std::uint64_t fields = before - in.size() + pathSize;
            entry.deltaOffset = payloadAt + fields;
            entry.deltaSize = size - fields;
            run.entries.push_back(std::move(entry));
        }
        // The next record starts after the whole payload, delta included, whether or not those
        // bytes were read.
        at = payloadAt + size;
    }
    run.info.documents = static_cast<int>(run.entries.size());
    return run;
}

namespace {

std::tm utc(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    return parts;
}

} // namespace

std::string isoTime(std::time_t when) {
    const std::tm parts = utc(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The same UTC moment as isoTime but without separators, which is the form parseRunName reads
// back.
std::string runName(std::time_t when) {
    const std::tm parts = utc(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::vector<RunInfo> keptRuns(const std::string& stateFolder, RunReading reading) {
    std::vector<std::pair<std::pair<std::time_t, int>, RunInfo>> found;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(runsFolder(stateFolder), error)) {
        const std::filesystem::path& path = item.path();
        const auto began = parseRunName(path.stem().string());
        // A file that readRun rejects is left out of the list; it does not stop the listing.
        if (path.extension() != kRunSuffix || !began) {
            continue;
        }
        if (auto run = readRun(path.string(), reading)) {
            found.emplace_back(*began, std::move(run->info));
        }
    }
    // Sorted by moment, then by suffix, both descending, so a run named "...-2" comes before the
    // run begun in the same second without a suffix.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RunInfo> runs;
    runs.reserve(found.size());
    for (auto& [began, info] : found) {
        runs.push_back(std::move(info));
    }
    return runs;
}

void pruneRuns(const std::string& stateFolder, int keep, std::time_t now) {
    // Every run starts with this: reading the kept runs' records would cost it a read for each
    // document they changed.
    const std::vector<RunInfo> runs = keptRuns(stateFolder, RunReading::HeadOnly);
    // kDaysKept days in seconds: for 30 days, 2,592,000 seconds before now.
    const std::time_t oldest = now - static_cast<std::time_t>(kDaysKept) * 24 * 60 * 60;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto began = parseRunName(runs[i].name);
        // The index counts from the newest run, so a run is kept only if it is among the first
        // `keep` and began no earlier than `oldest`.
        if (static_cast<int>(i) < keep && began && began->first >= oldest) {
            continue;
        }
        // A run that is being written or undone holds the lock, so tryHold fails and that file
        // stays. The held descriptor keeps the lock until after unlink.
        if (const auto held = HeldRun::tryHold(runs[i].file, O_RDONLY)) {
            unlink(runs[i].file.c_str());
        }
    }
}

// LOCK_NB makes tryHold fail at once on a file another process holds, rather than wait for it. The
// 0600 mode applies only when the flags include O_CREAT.
std::optional<HeldRun> HeldRun::tryHold(const std::string& file, int flags) {
    core::UniqueFd fd(open(file.c_str(), flags | O_CLOEXEC, 0600));
    if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return std::nullopt;
    }
    return HeldRun(std::move(fd));
}

} // namespace folioset::journal
