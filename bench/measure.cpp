// Runs a command and appends its wall time in nanoseconds, its peak resident
// memory in KiB (getrusage of the child) and its exit status to RESULTS:
//   measure RESULTS COMMAND [ARGS...]   ->   "<nanoseconds> <KiB> <status>"
//   measure --cpu RESULTS COMMAND ...   ->   the same, then "<cpu nanoseconds>"
//                                            (user + system)
// The command's own output goes where the caller sent it. Plain C++ rather
// than /usr/bin/time, which is not installed everywhere and rounds to 10 ms.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const bool cpu = argc > 1 && std::strcmp(argv[1], "--cpu") == 0;
    if (cpu) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure RESULTS COMMAND [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("measure: fork");
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror("measure: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("measure: wait4");
        return 2;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    FILE *results = std::fopen(argv[1], "a");
    if (results == nullptr) {
        std::perror("measure: results");
        return 2;
    }
    std::fprintf(results, "%lld %ld %d",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()),
                 usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (cpu) {
        const auto ns = [](const timeval &t) {
            return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_usec * 1000LL;
        };
        std::fprintf(results, " %lld", ns(usage.ru_utime) + ns(usage.ru_stime));
    }
    std::fputc('\n', results);
    return std::fclose(results) == 0 ? 0 : 2;
}
