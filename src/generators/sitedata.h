#pragma once

#include "pages/page.h"
#include "pages/pagetemplate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

// The site's data: what the batches make pages of. It owns its texts (UTF-8)
// whether they come from the built-in tables or from the data files, and it
// knows nothing of files; each row keeps the line it came from for messages.

// A town or road.
struct SitePlace {
    QByteArray DisplayName; // in titles
    QByteArray Slug; // in file names
    QByteArray Suffix; // last in file names
    QByteArray SqlKey; // written into $chave_sql
    QStringList Batches; // the batches that take this place
    SourceLine Source;
};

// A page pattern that turns a place into one page's title and file name.
struct SiteVariant {
    QByteArray FilePrefix;
    QByteArray FileInfix;
    QByteArray TitlePrefix;
    QByteArray TitleSuffix;
    SourceLine Source;
};

// A page of its own, as a batch of one page per row has them (keywords: named
// after a kind of property).
struct SiteKeyword {
    QByteArray Title;
    QByteArray SqlKey;
    QByteArray BaseName;
    SourceLine Source;
};

// One batch's own rows; which of the two it uses is the batch's kind
// (generators/batches.h).
struct SiteBatchRows {
    QList<SiteVariant> Variants; // the patterns its places are crossed with
    QList<SiteKeyword> Pages; // its pages, one per row
};

struct SiteData {
    QList<SitePlace> Places;
    QHash<QString, SiteBatchRows> BatchRows; // by batch name
    PageTemplate Template;

    // The built-in tables, as the batch table names them.
    static const SiteData &BuiltIn();
};
