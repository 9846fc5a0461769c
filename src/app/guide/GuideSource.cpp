/*
 * Answers the programme grid's questions from the channel service and the channel list, keeping no
 * copy of either, so an answer reflects the moment of the call. Model and load signals are folded
 * into channelsChanged and guideChanged, after which the grid asks again. Only the live player,
 * set from outside, is state of its own.
 */
#include "app/guide/GuideSource.h"

#include "channels/ChannelService.h"
#include "channels/model/ChannelModel.h"
#include "grouplist/GroupListBox.h"

#include <QSet>

namespace app {

std::vector<int32_t> guideChannels(const channels::ChannelModel& model)
{
    using channels::ChannelRing;
    std::vector<int32_t> handles;
    handles.reserve(model.size());
    // One pass per ring puts favourites first, whatever order the model holds its rows in.
    for (ChannelRing ring : {ChannelRing::Favourites, ChannelRing::Source}) {
        // Starts empty for each ring: favourites A and source rows A, B, A give A, A, B.
        QSet<QString> seen;
        for (const channels::ChannelModel::Row& row : model.rows()) {
            if (row.ring != ring || !row.available || !model.isShown(row.handle))
                continue;
            // A row without a key cannot be told from another, so it is kept and never counted as
            // a duplicate.
            if (!row.key.isEmpty()) {
                if (seen.contains(row.key))
                    continue;
                seen.insert(row.key);
            }
            handles.push_back(row.handle);
        }
    }
    return handles;
}

GuideSource::GuideSource(channels::ChannelService& service, const grouplist::GroupListBox& list, QObject* parent)
    : QObject(parent), service_(service), list_(list)
{
    const channels::ChannelModel& model = service_.channelModel();
    connect(&model, &channels::ChannelModel::modelReset, this, &GuideSource::channelsChanged);
    connect(&model, &channels::ChannelModel::narrowed, this, &GuideSource::channelsChanged);
    // The model is rebuilt when next asked after a load: the end of a load is the news.
    connect(&service_, &channels::ChannelService::listLoadFinished, this, &GuideSource::channelsChanged);
    connect(&service_, &channels::ChannelService::guideLoadFinished, this, &GuideSource::guideChanged);
}

std::vector<int32_t> GuideSource::channels() const
{
    return guideChannels(service_.channelModel());
}

GuideSource::Channel GuideSource::channel(int32_t handle) const
{
    grouplist::ItemInfo item;
    // A handle the list does not know gives an empty name and number 0.
    if (!list_.getItemInfo(handle, item))
        return {};
    return {item.name, service_.channelModel().numberOf(handle)};
}

QImage GuideSource::logo(int32_t handle) const
{
    return service_.channelLogo(handle);
}

void GuideSource::programmes(int32_t handle, QObject* context, ProgrammesDone done) const
{
    // The result is const here, so done receives its own copy of the programmes and may keep or
    // change it.
    service_.requestProgrammes(handle, context, [done = std::move(done)](const channels::ChannelService::Programmes& found) {
        done(found.programmes, found.stillLoading);
    });
}

std::optional<channels::CatchupChannel> GuideSource::catchup(int32_t handle) const
{
    return service_.catchupChannel(handle);
}

void GuideSource::play(int32_t handle) const
{
    // Empty until setPlayer is called; the service then plays directly.
    if (player_)
        player_(handle);
    else
        service_.playChannel(handle, 0, 0);
}

bool GuideSource::playCatchup(int32_t handle, const channels::CatchupProgramme& programme) const
{
    return service_.playCatchup(handle, programme);
}

} // namespace app
