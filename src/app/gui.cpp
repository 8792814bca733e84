#include "app/gui.h"

#include "app/tform1.h"
#include "core/failure.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int RunWindow(int &argc, char **argv)
{
    if (!HasDisplay()) {
        std::fputs("landing-pages: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset);"
                   " run it as 'xvfb-run landing-pages', or use the command line: landing-pages --help\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);

    Settings settings = Settings::Defaults();
    QString problem = settings.LoadFile(Settings::DefaultConfigPath(), false);
    if (problem.isEmpty())
        problem = settings.Validate();
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), WithFullStop(problem));
        return 2;
    }

    TForm1 form(settings);
    form.show();
    return app.exec();
}
