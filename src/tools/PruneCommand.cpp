/*
 * Removes channels, transponders and satellites from a database by the rules given as options and
 * saves the rest to OUT. The rules are turned into a plan, the plan is printed with the timers
 * that lose their channel, and only then is it applied and saved. Both contradictory and missing
 * rules end as wrong usage before the file is opened.
 */
#include "CleanUpCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/ListCleanUp.h"
#include "textcoding/Cp1251.h"

namespace mivora {

int pruneCommand(const std::vector<std::string>& args) {
    const std::vector<std::string> known = {"--keep-favourites",
                                            "--keep-favorites",
                                            "--drop-cas",
                                            "--drop-radio",
                                            "--drop-tv",
                                            "--drop-empty-transponders",
                                            "--drop-empty-satellites",
                                            "--satellite",
                                            "--output"};
    const Arguments a(args, {"--satellite", "--output"});
    if (!a.valid || a.positional.size() != 1 || !a.value("--output") || !a.onlyKnown(known))
        return -1;
    CleanUpRules rules;
    rules.keepFavouritesOnly = a.has("--keep-favourites") || a.has("--keep-favorites");
    rules.dropCas = a.has("--drop-cas");
    rules.dropRadio = a.has("--drop-radio");
    rules.dropTv = a.has("--drop-tv");
    rules.dropEmptyTransponders = a.has("--drop-empty-transponders");
    rules.dropEmptySatellites = a.has("--drop-empty-satellites");
    // Names in the database are CP1251, so the UTF-8 arguments are converted before they are
    // compared.
    for (const std::string& name : a.values("--satellite"))
        rules.keepSatellites.push_back(cp1251FromUtf8(name));
    if (rules.dropRadio && rules.dropTv) {
        std::cerr << "mivora-fdu: --drop-radio and --drop-tv together would remove every "
                     "channel\n";
        return -1;
    }
    // With no rule there is nothing to remove, so the call counts as wrong usage rather than as a
    // plain copy to OUT.
    if (!rules.any())
        return -1;
    if (outputIsAnInput(*a.value("--output"), {a.positional[0]}))
        return 2;
    OpenedDatabase db;
    if (!db.open(a.positional[0]))
        return 2;
    const CleanUpPlan plan = planCleanUp(db.dm, rules);
    // One unknown name stops the command. All unknown names are listed first, so they can be
    // corrected in one go.
    if (!plan.unknownSatellites.empty()) {
        for (const std::string& name : plan.unknownSatellites)
            std::cerr << "mivora-fdu: no satellite is named \"" << name << "\"\n";
        return 2;
    }
    std::string text = (plan.empty() ? "" : "Remove ") + cleanUpPlanText(plan) + "\n";
    for (const LostTimer& timer : plan.timers)
        text += "  timer " + std::to_string(timer.place) + " " + timer.when + " " + timer.mode +
                " \"" + timer.channel + "\"" + (timer.active ? ": switched off" : "") + "\n";
    // The plan has to reach standard output before anything is changed; if it cannot be written,
    // the command ends without saving.
    if (!writeOutput(std::nullopt, text))
        return 2;
    MainEditor editor(db.dm);
    editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
    applyCleanUp(editor, plan);
    return saveOutput(db.dm, db.fdu, *a.value("--output")) ? 0 : 2;
}

}  // namespace mivora
