/*
 * Collects three texts and passes them as UTF-8 to a callback that does the writing, staying open
 * until that succeeds. The constructor builds the fields and a hidden error label, and routes the
 * Write button to accept(). There the texts are checked, the callback runs, and a failure from
 * either step ends up in the same label. The fields hold the only copy of the texts, so another
 * try starts from what was typed.
 */
#include "app/pagedialog.h"

#include "core/escaping.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A field with the command line's name for its text beside it.
QLayout *Named(QLineEdit *field, const QString &name)
{
    // The row and its hint label start without a parent; the dialog takes them over once the form
    // is added to its layout.
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto *label = new QLabel(name);
    label->setEnabled(false); // greyed: a hint, not a second label
    row->addWidget(label);
    return row;
}

QLineEdit *Field(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMinimumWidth(320);
    return field;
}

} // namespace

// The parameter write is moved into the member of the same name, so the constructor's body must
// not call it: there the name means the emptied parameter.
PageDialog::PageDialog(const QString &folder, std::function<MaybeFailure(const PageJob &)> write, QWidget *parent)
    : QDialog(parent)
    , write(std::move(write))
{
    setObjectName(u"PageDialog"_s);
    setWindowTitle(tr("Write One Page"));

    auto *intro = new QLabel(tr("Writes one page into %1, as the page command does.").arg(Escaped(folder)), this);
    intro->setObjectName(u"PageFolderLabel"_s);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);

    title = Field(u"PageTitle"_s, this);
    sqlKey = Field(u"PageSqlKey"_s, this);
    baseName = Field(u"PageBaseName"_s, this);
    auto *form = new QFormLayout;
    form->addRow(tr("Page title:"), Named(title, u"TITLE"_s));
    form->addRow(tr("Key of its listings in the database:"), Named(sqlKey, u"SQLKEY"_s));
    form->addRow(tr("File name, without .php:"), Named(baseName, u"BASENAME"_s));

    error = new QLabel(this);
    error->setObjectName(u"PageError"_s);
    error->setWordWrap(true);
    error->setTextFormat(Qt::PlainText);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error->setStyleSheet(u"color: #b00020"_s);
    error->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"PageButtons"_s);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Write"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(error);
    layout->addWidget(buttons);
}

QString PageDialog::FileName() const
{
    return baseName->text() + u".php"_s;
}

// Overrides QDialog's slot so that the dialog cannot close as accepted before the page is written.
// The check comes before toUtf8(), which would silently replace half a character; the first bad
// field gets the focus.
void PageDialog::accept()
{
    // The command line's check of its arguments: a pasted text can hold
    // half a character, which no file name or page may.
    const std::pair<QLineEdit *, QString> texts[] = {
        {title, u"TITLE"_s}, {sqlKey, u"SQLKEY"_s}, {baseName, u"BASENAME"_s}};
    MaybeFailure failure;
    for (const auto &[field, name] : texts) {
        if (!field->text().isValidUtf16()) {
            failure = Failure::Usage(QCoreApplication::translate("CommandLine", "%1 is not valid UTF-8").arg(name));
            field->setFocus();
            break;
        }
    }
    // The callback runs only when all three texts passed, and must not be empty: calling an empty
    // std::function throws.
    if (!failure)
        failure = write({title->text().toUtf8(), sqlKey->text().toUtf8(), baseName->text().toUtf8()});
    if (failure) {
        error->setText(WithFullStop(failure->Window));
        error->show();
        // Taller, as wide as it is: the message wraps and shows whole.
        layout()->activate();
        // The dialog only grows: at 220 high, a needed 260 resizes it to 260, while a needed 200
        // leaves it alone.
        const int height = layout()->totalHeightForWidth(width());
        if (height > this->height())
            resize(width(), height);
        return;
    }
    QDialog::accept();
}
