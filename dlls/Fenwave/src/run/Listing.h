#pragma once
// The run's text listing: every "ERROR!" line, the result table and the end line.
#include <cstdio>
#include <string>

namespace fenwave {

class Listing {
public:
    explicit Listing(std::FILE* file) : file_(file) {}
    ~Listing() { close(); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void write(const std::string& text);
    // The pair of lines every reader writes for a data line with too few values.
    void requiresInputs(const std::string& command, int count, long long line, const std::string& lineRead);
    void close();

private:
    std::FILE* file_;
};

} // namespace fenwave
