#include "cli/cli.h"
#include "core/exitstatus.h"
#include "core/modulefile.h"
#include "windowentry.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The window lives in a module, so that the command line starts without
// loading the widget libraries: a batch of pages takes about as long as Qt's
// widget start-up. It is found as the other modules are (core/modulefile.h).
int OpenWindow(int &argc, char **argv, const CommonValues &values)
{
    std::string problem;
    const std::string module = ModuleFile(LANDING_PAGES_WINDOW_MODULE, problem);
    if (module.empty()) {
        std::fprintf(stderr, "landing-pages: cannot open the window: %s\n", problem.c_str());
        return UsageError;
    }
    void *handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "landing-pages: cannot open the window: %s\n", ::dlerror());
        return UsageError;
    }
    const auto run = reinterpret_cast<LandingPagesWindowEntry>(::dlsym(handle, LANDING_PAGES_WINDOW_ENTRY_NAME));
    if (run == nullptr) {
        std::fprintf(stderr, "landing-pages: cannot open the window: %s\n", ::dlerror());
        return UsageError;
    }
    return run(&argc, argv, &values);
}

// cron and some service managers start programs with standard input, output
// or error closed. The next file opened would take that descriptor, and what
// is printed would land in it: warnings inside sitemap.txt. So a closed one
// is opened on /dev/null before anything else is opened.
bool OpenClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0)
            return false;
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return true;
}

// The last word when memory ran out outside the command line's own guard,
// written without allocating.
int OutOfMemory()
{
    static const char message[] = "landing-pages: out of memory\n";
    if (::write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing more can be said.
    }
    return WorkFailed;
}

} // namespace

int main(int argc, char **argv)
{
    if (!OpenClosedStandardStreams()) {
        std::fprintf(stderr, "landing-pages: cannot open /dev/null for a closed standard stream: %s\n",
                     std::strerror(errno));
        return UsageError;
    }
    // A file-size limit must turn into a reported write error, not kill the
    // program half-way through a batch; and a reader of the list of names
    // that goes away must not stop the pages from being written.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication::setApplicationName(QStringLiteral("landing-pages"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LANDING_PAGES_VERSION));

    // Out of memory is a failure like any other, not an abort: the command
    // line and the window each say so in their own way, and this is the net
    // under both.
    try {
        if (argc <= 1)
            return OpenWindow(argc, argv, DefaultCommonValues());
        QByteArrayList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QByteArray(argv[i]));
        std::optional<CommonValues> window;
        const int status = RunCommandLine(arguments, &window);
        return window ? OpenWindow(argc, argv, *window) : status;
    } catch (const std::bad_alloc &) {
        return OutOfMemory();
    }
}
