#include "app/gui.h"
#include "cli/cli.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char **argv)
{
    // A file-size limit must turn into a reported write error, not kill the
    // program half-way through a batch.
    std::signal(SIGXFSZ, SIG_IGN);

    QCoreApplication::setApplicationName(QStringLiteral("landing-pages"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LANDING_PAGES_VERSION));

    if (argc <= 1)
        return RunWindow(argc, argv);
    QCoreApplication app(argc, argv);
    return RunCommandLine(QCoreApplication::arguments());
}
