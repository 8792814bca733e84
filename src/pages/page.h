#pragma once

#include "core/failure.h"
#include "core/namestore.h"
#include "pages/pagetemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <span>

// A line of a data file that a page's texts came from, for messages.
struct SourceLine {
    QString File; // as the user named it: "data/places.csv"
    int Line = 0;

    QString Text() const;
};

// One landing page. It owns its texts, which are UTF-8 whatever their source:
// the built-in tables, the site's data files or the command line.
struct Page {
    QByteArray Title; // written into $chave
    QByteArray SqlKey; // written into $chave_sql
    QByteArray BaseName; // the file is this name + ".php"
    // The rows the page was composed from, for messages: a keyword row, or a
    // place and a variant; none (empty File) for a page given on the command
    // line.
    std::array<SourceLine, 2> Sources{};
};

// What messages call a page's three texts.
struct PageTextNames {
    QString Title;
    QString SqlKey;
    QString BaseName;

    static PageTextNames Data(); // "title", "sql_key", "file name"
};

// Whether UTF-8 text holds a control character: below U+0020, or U+007F to
// U+009F (the C1 characters, which the five bytes Windows-1252 leaves
// undefined become, and which some terminals obey).
bool HoldsControlCharacter(QByteArrayView text);

// A piece of a base name (a slug, a prefix) must not take the name out of the
// output folder or hold control characters. Nothing when piece is sound,
// else what is wrong as a usage failure.
[[nodiscard]] MaybeFailure CheckNamePiece(QByteArrayView piece);

// A page's base name must name a file directly in the output folder, and with
// ".php" fit the folder's limit on a name's length (nameMax bytes). Nothing
// when name is sound, else what is wrong as a usage failure.
[[nodiscard]] MaybeFailure CheckBaseName(QByteArrayView name, qsizetype nameMax);

// The pages of a run in writing order, each made when asked for: a batch
// from data files can have hundreds of thousands, which need not be held at
// once. At(i) makes the same page every time it is asked.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual qsizetype Count() const = 0;
    virtual Page At(qsizetype i) const = 0;
};

// Pages held in a list: the page command's one, and tests'.
class PageList final : public PageSource
{
public:
    explicit PageList(QList<Page> pages)
        : pages(std::move(pages))
    {}
    qsizetype Count() const override { return pages.size(); }
    Page At(qsizetype i) const override { return pages[i]; }

private:
    QList<Page> pages;
};

// Pages that passed CheckPages: the page writer takes nothing else, so every
// page is checked whatever its source. Holds the source and the pages' file
// names (base name + ".php"), compactly, in writing order.
class CheckedPages
{
public:
    qsizetype Count() const { return names.size(); }
    Page At(qsizetype i) const { return source->At(i); }
    QByteArrayView FileName(qsizetype i) const { return names.Name(i); }
    // The file names, for a record of the pages made that borrows them.
    const NameStore &Names() const { return names; }

private:
    friend MaybeFailure CheckPages(std::shared_ptr<const PageSource> source, const QString &folder,
                                   CheckedPages &checked, const PageTextNames &names, const PageTemplate &pageTemplate);
    std::shared_ptr<const PageSource> source;
    NameStore names;
};

// Checks every page's title and key against the template they go into
// (PageTemplate::CheckValue) and its base name (CheckBaseName, against the
// folder the pages go to), and that no two pages
// share a file name, letter case aside: on a disk that ignores letter case the
// later page would silently replace the earlier one. Each page is made and
// let go in turn; what is kept is its file name. On success the pages go
// into checked; on failure the message names the page's sources.
[[nodiscard]] MaybeFailure CheckPages(std::shared_ptr<const PageSource> source, const QString &folder,
                                      CheckedPages &checked, const PageTextNames &names = PageTextNames::Data(),
                                      const PageTemplate &pageTemplate = PageTemplate());
[[nodiscard]] MaybeFailure CheckPages(QList<Page> pages, const QString &folder, CheckedPages &checked,
                                      const PageTextNames &names = PageTextNames::Data(),
                                      const PageTemplate &pageTemplate = PageTemplate());
