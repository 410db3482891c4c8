#include "common/WebSiteQuery.h"

#include "common/ServiceSlot.h"

namespace tabrix {

namespace {
TNoWebSiteQuery noWebSite;
IWebSiteQuery* installed = nullptr;
}  // namespace

IWebSiteQuery& WebSiteQuery() { return installed ? *installed : noWebSite; }

void InstallWebSiteQuery(IWebSiteQuery* query) { installed = query; }

namespace {
const TServiceSlotRegistration registered{"WebSiteQuery", [] { return installed == nullptr; }};
}  // namespace

}  // namespace tabrix
