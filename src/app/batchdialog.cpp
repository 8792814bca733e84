// The dialog of one batch: its choices, in words, and Preview or Write.
#include "app/batchdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label belongs to parent, which deletes it; the caller only has to place it in a layout.
QLabel *TextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Folder names and addresses come from outside: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The choices live in the widgets alone: they are filled from choice here, and Choice() and Job()
// read them back, so the dialog must still exist when those are called after exec().
BatchDialog::BatchDialog(const QString &batch, const QString &folder, const QString &creditUrl,
                         const BatchChoice &choice, QWidget *parent)
    : QDialog(parent)
    , batch(batch)
{
    setObjectName(u"BatchDialog"_s);
    setWindowTitle(tr("Batch %1").arg(batch));

    auto *layout = new QVBoxLayout(this);
    // The help's line for the batch: what it makes from the built-in data.
    const qsizetype row = BatchJobNames().indexOf(batch);
    // Help lines are matched to batch names by position, so both lists must keep the same order.
    // An unknown batch has row -1 and gets no line.
    const QStringList help = BatchHelpLines();
    if (row >= 0 && row < help.size())
        layout->addWidget(TextLabel(help.at(row), this));

    auto *form = new QFormLayout;
    layout->addLayout(form);
    // Without a count above 0 no spin box is made and places stays null, which Choice() and Job()
    // both test for.
    const int top = BatchBuiltInPlaces(batch);
    if (top > 0) {
        places = new QSpinBox(this);
        places->setObjectName(u"BatchPlaces"_s);
        // 0 stands for every place the data names the batch for, which a
        // data folder may make more than the built-in count.
        places->setRange(0, top);
        places->setSpecialValueText(tr("All places"));
        // The count passed in may lie outside the range: with top 30, 50 opens at 30 and -1 at 0,
        // shown as "All places".
        places->setValue(qBound(0, choice.Places, top));
        places->setToolTip(tr("The first places of the place table, nearest the site's own town first"));
        form->addRow(tr("&Places:"), places);
    }
    auto *into = TextLabel(folder, this);
    into->setObjectName(u"BatchFolder"_s);
    form->addRow(tr("Pages go to:"), into);
    auto *credit = TextLabel(creditUrl, this);
    credit->setObjectName(u"BatchCreditUrl"_s);
    form->addRow(tr("Credit link:"), credit);

    prune = new QCheckBox(tr("&Remove pages this batch no longer makes"), this);
    prune->setObjectName(u"BatchPrune"_s);
    prune->setChecked(choice.Prune);
    prune->setToolTip(tr("Only pages this batch wrote before and nobody has edited since; you see the list "
                         "and confirm before any is removed"));
    layout->addWidget(prune);

    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(u"BatchButtons"_s);
    QPushButton *preview = buttons->addButton(tr("Pre&view (Dry Run)"), QDialogButtonBox::ActionRole);
    preview->setObjectName(u"BatchPreview"_s);
    preview->setToolTip(tr("Shows which pages would be new, changed, unchanged or removed; writes nothing"));
    QPushButton *write = buttons->addButton(tr("&Write"), QDialogButtonBox::AcceptRole);
    write->setObjectName(u"BatchWrite"_s);
    write->setDefault(true);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(u"BatchClose"_s);
    layout->addWidget(buttons);
    // An ActionRole button triggers neither accepted nor rejected, so Preview ends the dialog
    // itself, with a result distinct from those of Write and Close.
    connect(preview, &QPushButton::clicked, this, [this] { done(PreviewAsked); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Gives 0 both for "All places" and for a batch without a spin box.
BatchChoice BatchDialog::Choice() const
{
    return {places ? places->value() : 0, prune->isChecked()};
}

// "All places" leaves Places unset rather than "0"; a value of 12 becomes the text "12".
BatchJob BatchDialog::Job() const
{
    BatchJob job{batch, std::nullopt, prune->isChecked()};
    if (places && places->value() > 0)
        job.Places = QString::number(places->value());
    return job;
}
