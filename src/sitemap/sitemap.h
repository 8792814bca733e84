#pragma once

// The sitemap: what callers use of it. Each job has its own header:
#include "sitemap/address.h" // the addresses of pages
#include "sitemap/pagescan.h" // the scan of the page folders
#include "sitemap/sitemaprequest.h" // what a run is asked and what it did
#include "sitemap/siteroot.h" // the check of SiteRoot

// Scans the page folders (telling report of each) and writes the sitemap.
// The file takes its name only when complete; on a failure, or when no
// folder could be read and the request keeps the old file, it stays as it was.
//
// In xml, past the limits the pages go to sitemap-1.xml, sitemap-2.xml, ...,
// each within both limits and written before sitemap.xml, which becomes their
// index; parts the old index listed beyond the new count are removed once
// the new sitemap.xml is in place.
[[nodiscard]] SitemapOutcome WriteSitemap(const SitemapRequest &request, const FolderReport &report);
