/*
 * Starts a private Xvfb server, learns its display number through a pipe, and copies its screen
 * into RGB bytes. The constructor returns only once the server has reported its number; Shot()
 * connects on first use and keeps that connection for later shots.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VqTest {

namespace {

// The lowest bit of a channel's mask, and the channel's value scaled to a byte.
int Shift(unsigned long mask)
{
    int shift = 0;
    // A zero mask has no set bit to stop at, hence the first test. 0xff00 gives 8.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    // The channel's largest value. For the mask 0xf800 the shift is 11 and top is 31, so a channel
    // value of 31 becomes 255 and 16 becomes 131.
    const unsigned long top = mask >> Shift(mask);
    return static_cast<unsigned char>(((pixel & mask) >> Shift(mask)) * 255 / top);
}

} // namespace

double Screenshot::ColouredShare(int spread) const
{
    // Without pixels the division at the end would be 0 / 0.
    if (rgb.empty())
        return 0;
    size_t coloured = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const auto [low, high] = std::minmax({rgb[i], rgb[i + 1], rgb[i + 2]});
        // With a spread of 40, (200, 180, 150) counts, as 200 - 150 is 50; a difference of exactly
        // 40 does not.
        if (high - low > spread)
            ++coloured;
    }
    return static_cast<double>(coloured) / (rgb.size() / 3);
}

VirtualDisplay::VirtualDisplay() : m_Pid(-1), m_pConnection(nullptr)
{
    // The server writes its display number to the pipe once it takes connections.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    // The server inherits only the write end, whose number it is given after -displayfd.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(ready[1]);
    const char* const args[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                                "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, the server holds the write end, so its early exit shows as end of
    // file in the read loop instead of a full timeout.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        throw std::runtime_error("Xvfb could not be started");
    }
    m_Pid = pid;

    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    char c = 0;
    // Each byte is waited for at most 10 s. A timeout, end of file or error leaves c something
    // other than the newline that ends the number.
    while (poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (c != '\n' || number.empty()) {
        // The destructor does not run when a constructor throws, so the server is ended and reaped
        // here.
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not come up");
    }
    m_Name = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    // Closed while the server still runs: Xlib ends the whole program when it finds its connection
    // broken.
    if (m_pConnection)
        XCloseDisplay(m_pConnection);
    kill(m_Pid, SIGTERM);
    // Reaps the server so that no zombie remains, trying again when a signal interrupts the wait.
    while (waitpid(m_Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

Screenshot VirtualDisplay::Shot()
{
    if (!m_pConnection)
        m_pConnection = XOpenDisplay(m_Name.c_str());
    if (!m_pConnection)
        throw std::runtime_error("cannot connect to " + m_Name);
    const Window root = DefaultRootWindow(m_pConnection);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_pConnection, root, &attributes);
    XImage* image = XGetImage(m_pConnection, root, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen of " + m_Name);
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.reserve(static_cast<size_t>(shot.width) * shot.height * 3);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // XGetPixel deals with the image's byte order and depth; the masks then tell where
            // each colour lies in the pixel.
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.rgb.push_back(Channel(pixel, image->red_mask));
            shot.rgb.push_back(Channel(pixel, image->green_mask));
            shot.rgb.push_back(Channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return shot;
}

} // namespace VqTest
