#include "common/WebSiteQuery.h"

namespace tabrix {

namespace {
TNoWebSiteQuery noWebSite;
IWebSiteQuery* installed = nullptr;
}  // namespace

IWebSiteQuery& WebSiteQuery() { return installed ? *installed : noWebSite; }

void InstallWebSiteQuery(IWebSiteQuery* query) { installed = query; }

}  // namespace tabrix
