#include "app/gui.h"

#include "app/settingsdialog.h"
#include "app/statuslabel.h"
#include "app/tform1.h"
#include "core/exitstatus.h"
#include "core/failure.h"
#include "core/translation.h"
#include "jobs/jobcontext.h"
#include "options/commonoptions.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <new>

using namespace Qt::StringLiterals;

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Qt's containers throw std::bad_alloc when they cannot grow. Thrown in a
// button's work, it ends here, where every event is delivered: the window
// says so and closes with exit status 1, rather than the program aborting.
class Application : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc &) {
            std::fputs("landing-pages: out of memory\n", stderr);
            try {
                QMessageBox::critical(nullptr, applicationName(),
                                      QCoreApplication::translate("TForm1", "Out of memory; the work was stopped."));
            } catch (const std::bad_alloc &) {
                // Said on standard error already.
            }
            exit(WorkFailed);
            return false;
        }
    }
};

} // namespace

int RunWindow(int &argc, char **argv, const CommonValues &values)
{
    if (!HasDisplay()) {
        // Said in the user's language: the translation needs an application
        // object, and one without widgets needs no display.
        QCoreApplication core(argc, argv);
        InstallTranslations(core);
        const QString text = QCoreApplication::translate("CommandLine", "landing-pages: ")
            + QCoreApplication::translate("TForm1",
                                          "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset);"
                                          " run it as 'xvfb-run -a landing-pages', or use the command line:"
                                          " landing-pages --help")
            + u'\n';
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return UsageError;
    }
    Application app(argc, argv);
    InstallTranslations(app);
    // The icon the desktop shows for the menu entry; the module's own copy
    // where the theme does not have it (a prefix outside the icon path).
    QGuiApplication::setDesktopFileName(u"landing-pages"_s);
    QApplication::setWindowIcon(QIcon::fromTheme(u"landing-pages"_s, QIcon(u":/icons/48x48/landing-pages.png"_s)));

    // A bad settings file opens the settings with the error shown, until the
    // settings are sound or the user gives up.
    SettingsFile file(values.ConfigPath);
    Settings settings;
    for (;;) {
        CheckedSettings loaded = LoadJobSettings(values.Source());
        if (!loaded.Failure) {
            settings = std::move(loaded.Value);
            break;
        }
        SettingsDialog dialog(file, WithFullStop(loaded.Failure->Window));
        if (dialog.exec() != QDialog::Accepted) {
            // One line, as the command line reports: the first problem.
            const QString reason = loaded.Failure->CommandLine.section(u'\n', 0, 0);
            std::fputs(qPrintable(u"landing-pages: "_s
                                  + QCoreApplication::translate("CommandLine",
                                                                "the settings were left as they are, so the window"
                                                                " did not open: %1")
                                        .arg(reason)
                                  + u'\n'),
                       stderr);
            return UsageError;
        }
    }

    TForm1 form(settings, values.Directory);
    form.SetSettingsSource(values);
    form.show();
    return app.exec();
}
