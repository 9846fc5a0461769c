#include "channels/ChannelService.h"
// Placeholder until the service is written.
namespace channels {
struct ChannelService::Impl {};
ChannelService::ChannelService(AppState&, ChannelControls, QObject* parent) : QObject(parent), d_(new Impl) {}
ChannelService::~ChannelService() { delete d_; }
void ChannelService::startListLoad() {}
void ChannelService::startSearch() {}
void ChannelService::playChannel(int32_t, int32_t, int32_t) {}
void ChannelService::showGuideTip(int32_t, int32_t, int32_t) {}
void ChannelService::searchBoxFocusIn() {}
void ChannelService::searchBoxFocusOut() {}
bool ChannelService::isLoading() const { return false; }
void ChannelService::shutdown() {}
}
