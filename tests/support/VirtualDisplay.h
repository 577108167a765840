#pragma once

#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace VqTest {

// What the screen showed at one moment: width x height pixels of red, green and blue bytes,
// the top row first.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The share of pixels whose colour is plainly not grey: the largest and smallest of their
    // three channels lie more than `spread` apart.
    double ColouredShare(int spread = 40) const;
};

// A virtual X display of the show's size (640 x 480, 24 bits) of this object's own: an Xvfb
// server started on a free display number, ended on destruction. A program given its Name()
// as DISPLAY draws there, out of reach of every other test's windows.
class VirtualDisplay {
public:
    // Throws std::runtime_error when the server cannot be started within 10 s.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& Name() const { return m_Name; }
    // The whole screen as it is now; throws std::runtime_error when it cannot be read.
    Screenshot Shot();

private:
    int m_Pid;
    std::string m_Name;
    Display* m_pConnection;
};

} // namespace VqTest
