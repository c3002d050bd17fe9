/*
 * Builds the command families in dependency order and ties them to the change journal and the data
 * module. The journal gets callbacks that name each command, save the favourite counters and put
 * them back. The callbacks hold a pointer to the editor, so the destructor has to unhook them, and
 * the data module must outlive the editor.
 */
#include "editor/MainEditor.h"

#include "editor/NaturalOrder.h"

namespace mivora {

MainEditor::MainEditor(TDM_V2x& dm, WindowFields* windowFields)
    : dm_(dm)
    , relay_(dm)
    , stepNames_(dm)
    , timerChannels_(dm)
    , views_(dm)
    , sorting_(dm)
    , appearance_(dm)
    , positions_(dm, relay_)
    , favourites_(dm, views_, positions_)
    , edits_(dm, views_, positions_, favourites_, timerChannels_)
    , selection_(dm, views_, positions_, favourites_, edits_, timerChannels_)
    , steps_(dm, stepNames_, positions_, favourites_, selection_)
    , gridEvents_(dm, views_, positions_, favourites_)
    , keys_(dm, edits_, favourites_)
    , timers_(dm)
    , undo_(dm, views_) {
    relay_.setTarget(windowFields);
    // Each described command replaces the notice, so one that was not taken is lost with the next
    // command.
    dm_.journal().setCommandDescriber([this](ChangeJournal::Command& command) {
        stepNames_.describe(command);
        deleteNotice_ =
            stepNames_.deleteNotice(command, timerChannels_.takeTimersLeftWithoutChannel());
    });
    dm_.setWindowFields(&relay_);
    useNaturalTextOrder(dm_);
    // The favourite counters are part of what undo puts back.
    favCountHook_ = dm_.journal().addListener(
        {[this] {
             const FavouriteCounters counts = favourites_.counters();
             return std::vector<std::int64_t>(counts.begin(), counts.end());
         },
         [this](const std::vector<std::int64_t>& counts) {
             // The counters are asked for at each call, since setFavCount may have put another set
             // in place. The values are written into that set itself.
             const FavouriteCounters favCount = favourites_.counters();
             for (std::size_t i = 0; i < counts.size() && i < favCount.size(); ++i)
                 favCount[i] = static_cast<int>(counts[i]);
         }});
}

MainEditor::~MainEditor() {
    dm_.journal().removeListener(favCountHook_);
    dm_.journal().setCommandDescriber(nullptr);
    dm_.setWindowFields(nullptr);
}

void MainEditor::setWindowFields(WindowFields* windowFields) {
    relay_.setTarget(windowFields);
}

}  // namespace mivora
