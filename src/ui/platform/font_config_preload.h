#pragma once
// Reads the system's font configuration on a second core while Qt starts.
// Qt reads it on first use of a font, on the window's thread, in the middle
// of building the window; a few milliseconds of every start on Linux.

#include <thread>

namespace bq {

class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

    // Waits until the configuration is read. Called before the window starts
    // anything that may fork (the accessibility bridge), so no child process
    // is ever made while this thread holds a lock.
    void finish();

private:
    std::thread reader;
};

} // namespace bq
