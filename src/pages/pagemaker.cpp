#include "pages/pagemaker.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include <csignal>
#include <pthread.h>

bool BlankPage(const QByteArray &content)
{
    const auto notBlank = [](char c) { return static_cast<unsigned char>(c) > 32; };
    return std::none_of(content.cbegin() + std::min<qsizetype>(3, content.size()), content.cend(), notBlank);
}

PageMaker::PageMaker(const PageTemplate &pageTemplate, QByteArrayView creditSiteUrl, const CheckedPages &pages)
    : pageTemplate(pageTemplate)
    , creditSiteUrl(creditSiteUrl)
    , pages(pages)
{
    if (pages.Count() <= PagesAhead)
        return;
    // The thread takes no signal: a stop signal is the writer's to see
    // between two pages, and its system calls are the ones to interrupt.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        // No thread to be had (a limit on processes, or on memory): the
        // writer makes each group itself.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

PageMaker::~PageMaker()
{
    if (!thread.joinable())
        return;
    stop = true;
    free.release();
    thread.join();
}

void PageMaker::MakeGroup(Group &group, qsizetype first)
{
    group.first = first;
    group.count = 0;
    qsizetype bytes = 0;
    while (group.count < PagesAhead && first + group.count < pages.Count() && bytes < BytesAhead) {
        Made &made = group.made[size_t(group.count)];
        const Page page = pages.At(first + group.count);
        ++group.count;
        pageTemplate.Render(made.content, creditSiteUrl, page.Title, page.SqlKey);
        bytes += made.content.size();
        made.blank = BlankPage(made.content);
        if (made.blank)
            continue;
        const QByteArrayView digest = digester.Of(made.content);
        std::copy(digest.begin(), digest.end(), made.digest);
    }
}

void PageMaker::Run()
{
    for (qsizetype k = 0, first = 0; first < pages.Count(); ++k) {
        free.acquire();
        if (stop)
            return;
        Group &group = groups[size_t(k % 2)];
        try {
            MakeGroup(group, first);
        } catch (...) {
            // Out of memory, most likely: the writer's to report, as if it
            // had made the group itself.
            group.failure = std::current_exception();
            full.release();
            return;
        }
        first += group.count;
        full.release();
    }
}

const PageMaker::Group *PageMaker::Next()
{
    if (ended)
        return nullptr;
    // The writer is done with the group it had.
    if (thread.joinable() && handedOut > 0)
        free.release();
    if (nextFirst >= pages.Count()) {
        ended = true;
        return nullptr;
    }
    const Group *group = &groups[0];
    if (!thread.joinable()) {
        MakeGroup(groups[0], nextFirst);
    } else {
        full.acquire();
        group = &groups[size_t(handedOut++ % 2)];
        if (group->failure) {
            ended = true;
            std::rethrow_exception(group->failure);
        }
    }
    nextFirst = group->first + group->count;
    return group;
}
