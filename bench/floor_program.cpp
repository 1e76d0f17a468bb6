// The floor a command of orvanel-cli is measured against: the least a C++
// program does to read the same files, and write as many bytes, as the
// command does. Each FILE is opened, read whole with read(2) into one
// buffer kept between files, and closed; --write BYTES then writes that
// many bytes to standard output. Without files it prints one line, as
// --version does: the start of a C++ program and nothing else.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    long write = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--write") == 0) {
        write = std::atol(argv[2]);
        first = 3;
    }
    if (first >= argc && write == 0) {
        std::fputs("bench_floor 1\n", stdout);
        return 0;
    }
    std::vector<char> buffer(1 << 20);
    long total = 0;
    for (int i = first; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 2;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
    }
    for (long left = write; left > 0;) {
        const ssize_t n = ::write(1, buffer.data(), static_cast<size_t>(left < 65536 ? left : 65536));
        if (n <= 0)
            return 2;
        left -= n;
    }
    return total >= 0 ? 0 : 2;
}
