#include "app/tform1.h"

#include "core/failure.h"
#include "core/replacefile.h"
#include "data/datafolder.h"
#include "generators/batches.h"
#include "sitemap/sitemap.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The window as designed: outer frame at 192, 114, 732 x 500.
constexpr QRect DesignedFrame(192, 114, 732, 500);

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, QRect geometry,
                        bool enabled)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    return button;
}

QListWidget *MakeList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    // Thousands of lines per press: equal rows keep appending cheap.
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

TForm1::TForm1(const Settings &settings, QWidget *parent)
    : QWidget(parent)
    , settings(settings)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Form1"_s);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    setFont(font);

    // Created in tab order; Button1 to Button3 start disabled and nothing
    // enables them, but their batches stay connected.
    Button1 = MakeButton(this, u"Button1"_s, u"Todos os assuntos por cidade"_s, {24, 432, 169, 25}, false);
    ListBox1 = MakeList(this, u"ListBox1"_s, {32, 24, 185, 393});
    Button2 = MakeButton(this, u"Button2"_s, u"Button2"_s, {216, 432, 75, 25}, false);
    Button3 = MakeButton(this, u"Button3"_s, u"Button3"_s, {320, 432, 75, 25}, false);
    Button4 = MakeButton(this, u"Button4"_s, u"Button4"_s, {408, 432, 75, 25}, true);
    ListBox2 = MakeList(this, u"ListBox2"_s, {232, 24, 481, 393});
    Button5 = MakeButton(this, u"Button5"_s, u"Button5"_s, {504, 432, 75, 25}, true);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    // Until a window manager tells the frame's size, the client area takes
    // the designed geometry.
    setGeometry(DesignedFrame);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!frameFitted) {
        frameFitted = true;
        // The frame is known only once the window manager has decorated the window.
        QTimer::singleShot(0, this, &TForm1::FitOuterFrame);
    }
}

void TForm1::FitOuterFrame()
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    if (extraWidth <= 0 && extraHeight <= 0)
        return;
    resize(DesignedFrame.width() - extraWidth, DesignedFrame.height() - extraHeight);
    move(DesignedFrame.topLeft());
}

PageOutput TForm1::Output()
{
    return {QString(), settings.CreditSiteUrl.value.toUtf8(),
            [this](const QString &fileName) { ListBox1->addItem(fileName); }};
}

void TForm1::Report(const MaybeFailure &failure)
{
    if (!failure)
        return;
    QMessageBox::critical(this, QCoreApplication::applicationName(), WithFullStop(failure->Window));
}

void TForm1::RunBatch(const ButtonBatch &button)
{
    // The data files are read on every press, so an edit shows at the next
    // press; a file that is not sound stops the press before any page.
    SiteData data;
    if (MaybeFailure failure = LoadSiteData(settings.DataFolder.value, data))
        return Report(failure);
    Report(GenerateBatch(Output(), data, button));
}

void TForm1::Button1Click()
{
    RunBatch(Button1Batch);
}

void TForm1::Button2Click()
{
    RunBatch(Button2Batch);
}

void TForm1::Button3Click()
{
    RunBatch(Button3Batch);
}

void TForm1::Button4Click()
{
    // ListBox2 keeps every press's finds; the sitemap covers this press only,
    // so pressing twice never lists a page twice. A missing folder is a site
    // without that kind of page, not a fault worth a box.
    QByteArrayList found;
    QStringList shown;
    for (const PageFolder &folder : PageFolders(settings.SiteRoot.value)) {
        const FolderScan scan = AddPhpFiles(folder.Path, folder.Prefix);
        QStringList names;
        names.reserve(scan.Found.size());
        for (const QByteArray &path : scan.Found)
            names.append(QFile::decodeName(path));
        ListBox2->addItems(names);
        found += scan.Found;
        shown += names;
    }
    // ListBox1 hears of the pages before the save, so a failed save still
    // shows what was found, next to the box that says why it was not written.
    ListBox1->addItems(shown);
    Report(ReplaceFile(SitemapFileName(), SitemapText(settings.SiteBaseUrl.value.toUtf8(), found)));
}

void TForm1::Button5Click()
{
    RunBatch(Button5Batch);
}
