// Times 50 presses of the window's Button5 in one window, so ListBox1 grows to
// 50 x 1,408 lines. Each press should cost about what the first one did: the
// ratio of the 50th press to the first shows whether appending to the list
// slows down as it grows. Run with QT_QPA_PLATFORM=offscreen.
//
// Two rounds, each with a new window:
//  - "same folder": every press writes into one folder, as a user pressing
//    again would; from the second press on, every page is found holding its
//    bytes already and left alone, and the folder's batch record is updated.
//    Its "ratio 50/first" is the goal: a press never costs more as presses
//    pile up in one folder.
//  - "fresh folder": each press writes into an empty folder of its own, so
//    every press asks the same of the file system and only the list differs.
//
// This prints figures; it checks nothing. --all prints every press.

#include "app/tform1.h"
#include "core/settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Presses = 50;

struct Round {
    std::vector<double> times; // ms per press
    int lines = 0;
};

Round Run(const QString &folder, bool freshFolder)
{
    QDir::setCurrent(folder);
    Settings settings = Settings::Defaults();
    settings.CreditSiteUrl.value = u"https://www.chacaras.example"_s; // so that no box asks first
    TForm1 form(settings);
    form.show();
    QApplication::processEvents();

    Round round;
    round.times.reserve(Presses);
    for (int press = 1; press <= Presses; ++press) {
        if (freshFolder) {
            const QString name = u"press-%1"_s.arg(press);
            QDir(folder).mkdir(name);
            QDir::setCurrent(folder + u'/' + name);
        }
        QElapsedTimer timer;
        timer.start();
        form.Button5->click();
        // Let the list lay out and paint what the press added, as it would on screen.
        QApplication::processEvents();
        round.times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    round.lines = form.ListBox1->count();
    return round;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Print(const char *title, const Round &round, bool all)
{
    const double median = Median(round.times);
    // One press is one sample and a busy disk can double it; five at each end
    // say more about a trend than the first and last alone.
    const auto begin = round.times.begin();
    const double firstFive = Median({begin, begin + 5});
    const double lastFive = Median({round.times.end() - 5, round.times.end()});
    std::printf("window, %s: %d presses, %d lines in ListBox1\n", title, Presses, round.lines);
    std::printf("  first press     %8.1f ms\n", round.times.front());
    std::printf("  press %d        %8.1f ms\n", Presses, round.times.back());
    std::printf("  median          %8.1f ms\n", median);
    std::printf("  ratio %d/first   %8.2f    (goal <= 1.2)\n", Presses, round.times.back() / round.times.front());
    std::printf("  ratio of medians, presses 46-50 / 1-5  %5.2f\n", lastFive / firstFive);
    // In one folder only the first press writes pages; from the second on,
    // every press finds them unchanged, so press 2 is the fair baseline.
    std::printf("  ratio %d/second  %8.2f\n", Presses, round.times.back() / round.times[1]);
    if (all) {
        for (int press = 0; press < Presses; ++press)
            std::printf("    press %2d  %8.1f ms\n", press + 1, round.times[static_cast<size_t>(press)]);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool all = QCoreApplication::arguments().contains(u"--all"_s);

    QTemporaryDir sameFolder;
    QTemporaryDir freshFolders;
    if (!sameFolder.isValid() || !freshFolders.isValid()) {
        std::fputs("window_presses: cannot make a temporary folder\n", stderr);
        return 1;
    }
    Print("fresh folder", Run(freshFolders.path(), true), all);
    Print("same folder", Run(sameFolder.path(), false), all);

    // Leave the folders before they are removed.
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
