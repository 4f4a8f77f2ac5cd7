/*
 * Turns SVG files into RGBA pixels by running an external program, and converts between PNG bytes
 * and pixels in memory. RasteriseSvg passes the size on the command line, lets RunChild collect
 * the PNG from the child's stdout, and hands it to DecodePng; stderr serves only as the detail of
 * an error. SvgPixelSize reads a size from the SVG text without rendering, and EncodePng goes the
 * other way through stb's write callback.
 */
#include "content/SvgRaster.h"

#include "content/Report.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tw::content {

namespace {

// Owns both ends of a pipe, [0] for reading and [1] for writing, and closes what is still open
// when an exception leaves RunChild. -1 marks a closed end, so closing one early and again in the
// destructor does no harm.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw ContentError(fmt::format("cannot create a pipe: {}", std::strerror(errno)));
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
};

struct ChildOutput {
    Bytes out;
    std::string err;
    int status = 0;
};

// Runs argv[0] (looked up in PATH) and collects stdout and stderr until it exits. Both pipes are drained
// together, so a chatty stderr cannot stall a child that is still writing its image.
ChildOutput RunChild(const std::vector<std::string>& args, const std::filesystem::path& what) {
    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 do not inherit O_CLOEXEC, so the child keeps descriptors 1 and 2
    // while the original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn
    // returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno.
    if (spawned != 0) {
        if (spawned == ENOENT)
            throw ContentError(what, 0,
                               fmt::format("cannot rasterise: \"{}\" is not installed (Debian package librsvg2-bin, "
                                           "installed by scripts/setup.sh)",
                                           args[0]));
        throw ContentError(what, 0, fmt::format("cannot run \"{}\": {}", args[0], std::strerror(spawned)));
    }
    // The parent must give up its write ends: a pipe reports end of file only once no writer is
    // left, and the loop below would otherwise wait forever.
    out.closeEnd(1);
    err.closeEnd(1);

    ChildOutput result;
    pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    int open = 2;
    char chunk[1 << 16];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can arrive with data still in the pipe, so it also leads to a read; the end
            // is taken from read returning 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // poll ignores entries with a negative descriptor. The Pipe still owns the real
                // one and closes it.
                fds[i].fd = -1;
                --open;
            } else if (i == 0) {
                result.out.insert(result.out.end(), chunk, chunk + n);
            } else {
                result.err.append(chunk, static_cast<size_t>(n));
            }
        }
    }
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {}
    return result;
}

// stb may deliver the PNG in several pieces, so this appends to the Bytes that context points to.
void WriteToBytes(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Image RasteriseSvg(const std::filesystem::path& svg, int width, int height, const std::string& program) {
    if (width <= 0 || height <= 0)
        throw ContentError(svg, 0, fmt::format("cannot rasterise at {}x{} pixels", width, height));
    ChildOutput child = RunChild(
        {program, "--format=png", fmt::format("--width={}", width), fmt::format("--height={}", height), svg.string()},
        svg);
    if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
        // Trims trailing newlines and spaces. For blank output find_last_not_of gives npos, and
        // npos + 1 wraps to 0, which leaves an empty detail.
        std::string detail = child.err.substr(0, child.err.find_last_not_of("\n ") + 1);
        throw ContentError(svg, 0, fmt::format("{} failed{}{}", program, detail.empty() ? "" : ": ", detail));
    }
    Image image = DecodePng(child.out, svg.string());
    if (image.width != width || image.height != height)
        throw ContentError(
            svg, 0,
            fmt::format("{} gave {}x{} pixels instead of {}x{}", program, image.width, image.height, width, height));
    return image;
}

PixelSize SvgPixelSize(std::string_view svgText) {
    static const std::regex root("<svg\\b[^>]*>");
    // The whitespace before the name keeps "stroke-width" from matching. A value such as "100%" or
    // "10mm" fails the pattern, while "63.5px" matches and is rounded to 64 below.
    static const std::regex width("\\swidth\\s*=\\s*[\"']\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(px)?\\s*[\"']");
    static const std::regex height("\\sheight\\s*=\\s*[\"']\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(px)?\\s*[\"']");
    std::match_results<std::string_view::const_iterator> tag;
    if (!std::regex_search(svgText.begin(), svgText.end(), tag, root)) return {};
    // A named copy is needed because the smatch results point into this string.
    std::string element = tag.str();
    std::smatch sw, sh;
    if (!std::regex_search(element, sw, width) || !std::regex_search(element, sh, height)) return {};
    return {static_cast<int>(std::lround(std::stod(sw[1].str()))),
            static_cast<int>(std::lround(std::stod(sh[1].str())))};
}

Image DecodePng(const Bytes& png, const std::string& what) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand grey or RGB images to RGBA; channels receives the file's own
    // count and is not used.
    stbi_uc* data =
        png.empty() ? nullptr : stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!data)
        throw ContentError(
            fmt::format("{}: not a PNG image ({})", what, png.empty() ? "no bytes" : stbi_failure_reason()));
    Image image{w, h, Bytes(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return image;
}

Bytes EncodePng(const Image& image) {
    // These are stb globals, so they are set before encoding instead of being passed along; a
    // filter of -1 lets stb choose one for each row.
    stbi_write_png_compression_level = 9;
    stbi_write_force_png_filter = -1;
    Bytes out;
    if (!stbi_write_png_to_func(WriteToBytes, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        throw ContentError(fmt::format("cannot encode a {}x{} PNG", image.width, image.height));
    return out;
}

} // namespace tw::content
