#pragma once

#include "core/failure.h"
#include "core/settings.h"
#include "options/commonoptions.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int Success = 0;
inline constexpr int WorkFailed = 1;
inline constexpr int UsageError = 2;

// Prints each line to standard error behind "landing-pages: " and returns status.
int Fail(int status, const QStringList &lines);
void Warn(const QString &line);

// Standard output carries the list of files a command wrote: a report for
// whoever reads it, never the job itself. A reader that goes away (a closed
// pipe) stops the list, not the work; any other failure to write it is told
// once the work is done.
class ListOutput
{
public:
    void Line(QByteArrayView line);
    void Line(const QByteArray &line) { Line(QByteArrayView(line)); }
    void Line(const QString &line) { Line(QByteArrayView(line.toUtf8())); }
    enum class Listing {
        FilesWritten, // a report of work done
        Answer, // the answer itself, as config gives it
    };
    // Flushes; returns the exit status for work that ended with failure (or
    // none), saying why on standard error.
    int Finish(const MaybeFailure &failure, Listing listing = Listing::FilesWritten);

private:
    void Flush();

    QByteArray buffer;
    int error = 0; // the first errno of a failed write, EPIPE included
};

// One run of one command: its parsed arguments and the shared options.
struct Invocation {
    QString Command; // its name: the settings it uses are the ones checked
    QCommandLineParser Parser;
    CommonOptions Common;
    CommonValues Values;
    QStringList Arguments; // the positional arguments
    ListOutput Out;

    // The settings, with the ones this command uses checked. Returns an exit
    // status when they cannot be used.
    std::optional<int> ResolveSettings(Settings &settings);
};

struct Command {
    QString Name;
    QString Synopsis; // what follows "landing-pages NAME" in the usage line
    QString Summary; // one line for the general help
    QString Description; // the command's own help
    QStringList ArgumentHelp; // "NAME<tab>text" lines
    QList<QCommandLineOption> Options;
    int (*Run)(Invocation &);
};

QList<Command> Commands();
int RunCommand(const Command &command, QStringList arguments);
// With no command: the shared options alone, for the window, which is given
// them in *window.
int RunWithoutCommand(const QStringList &arguments, std::optional<CommonValues> *window);
int PrintGeneralHelp();
// The usage hint that follows a usage error.
QString HelpHint(const QString &command);

// The commands, each in its own file.
int RunPage(Invocation &run);
int RunGenerate(Invocation &run);
int RunSitemap(Invocation &run);
int RunData(Invocation &run);
int RunConfig(Invocation &run);
