/*
 * Reads deck-named text files through stdio. open admits only regular files and records their
 * size; next pulls one line at a time with POSIX getline into a buffer the object owns; position
 * and seek let a reader return to a line. NumberReader hands its caller values across as many
 * lines as they take.
 */
#include "deck/TextFile.h"

#include <sys/stat.h>

#include <cstdlib>

namespace fenwave {

// getline grows buffer_ with malloc or realloc, so it is released with free.
TextFile::~TextFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(buffer_);
}

TextFile::Opened TextFile::open(const std::string& name)
{
    // c_str() would end the name at the NUL and so open a different file.
    if (name.find('\0') != std::string::npos)
        return Opened::Missing;
    file_ = std::fopen(name.c_str(), "rb");
    if (file_ == nullptr)
        return Opened::Missing;
    struct stat info {};
    if (::fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return Opened::NotRegular;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    return Opened::Yes;
}

bool TextFile::next(DeckLine& line)
{
    // A regular file bounds the longest line.
    const ssize_t got = file_ != nullptr ? ::getline(&buffer_, &capacity_, file_) : -1;
    // got counts the bytes read, including the '\n'. It is -1 at the end of the file, on error and
    // when no file is open.
    if (got < 0)
        return false;
    line.text.assign(buffer_, static_cast<std::size_t>(got));
    line.hasLineEnd = !line.text.empty() && line.text.back() == '\n';
    if (line.hasLineEnd)
        line.text.pop_back();
    // Removed after the '\n', so "a\r\n" yields "a". A last line without a line end keeps
    // hasLineEnd false.
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    return true;
}

DeckLine TextFile::nextOrEmpty()
{
    DeckLine line;
    if (!next(line))
        line = DeckLine{};
    return line;
}

std::uint64_t TextFile::position() const
{
    const off_t at = file_ != nullptr ? ::ftello(file_) : -1;
    // 0 when no file is open or ftello fails.
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool TextFile::seek(std::uint64_t position)
{
    return file_ != nullptr && ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool NumberReader::numbers(double* out, int count)
{
    for (int i = 0; i < count; ++i) {
        // Blank lines are skipped: lines are taken until a value is at hand.
        while (scanner_.atEnd()) {
            if (!file_.next(line_))
                return false;
            scanner_ = TextScanner(line_.text);
        }
        // Values read before a failure stay in out.
        if (!scanner_.number(out[i]))
            return false;
    }
    return true;
}

} // namespace fenwave
