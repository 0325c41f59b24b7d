/*
 * Carries the bytes the office stores into a file descriptor the caller owns, looping until each
 * sequence is written in full and retrying a write that a signal interrupted.
 */
#include "office/OfficeStreams.h"

#include <cerrno>

#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/io/NotConnectedException.hpp>
#include <unistd.h>

namespace folioset::office {

void FileOutputStream::writeBytes(const uno::Sequence<sal_Int8>& data) {
    if (closed_) {
        throw css::io::NotConnectedException(ou("the output was already closed"));
    }
    if (error_ != 0) {
        throw css::io::IOException(ou("an earlier write failed"));
    }
    const auto* bytes = reinterpret_cast<const char*>(data.getConstArray());
    std::size_t left = static_cast<std::size_t>(data.getLength());
    while (left > 0) {
        const ssize_t written = ::write(fd_, bytes, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero return counts as a failure too and is recorded as EIO, since errno says nothing
        // then; once error_ is set, every later call throws before writing.
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            throw css::io::IOException(ou("the document's new content cannot be written"));
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
}

} // namespace folioset::office
