/*
 * Writes to a listing stream that may be null: print and write do nothing once the file is closed
 * or was never given, and close sets it to null, so a second close, such as the destructor's, does
 * nothing.
 */
#include "run/Listing.h"

#include <cstdarg>

namespace fenwave {

void Listing::print(const char* format, ...)
{
    if (file_ == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
}

void Listing::write(const std::string& text)
{
    if (file_ != nullptr)
        std::fwrite(text.data(), 1, text.size(), file_);
}

void Listing::requiresInputs(const std::string& command, int count, long long line, const std::string& lineRead)
{
    print("ERROR! %2s command requires %d inputs on line %lld.\n", command.c_str(), count, line);
    write("Last line read:\n\t" + lineRead);
}

void Listing::close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace fenwave
