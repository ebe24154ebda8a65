// Text data: the intro pairs, the free-play list, the chart editor's
// character list, the school dialogue and the toolkit's layout documents.
#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Songs.h"

namespace content {

void addDataJobs() {
    addJob("text data", []() {
        writeAsset("default", "data/introText.txt",
                   "shoutouts to the band--keep the beat\n"
                   "four arrows--one heart\n"
                   "made from scratch--drawn in code\n"
                   "left down up right--and again\n"
                   "no samples were harmed--in this build\n"
                   "hold the long ones--let go on time\n"
                   "vantor says hi--bf says beep\n"
                   "press enter--trust me\n",
                   "TEXT");
        std::string list;
        for (const SongDef& s : songs()) list += s.name + ":" + s.player2 + ":" + std::to_string(s.week) + "\n";
        writeAsset("default", "data/freeplaySonglist.txt", list, "TEXT");
        // The editor's drop-downs offer exactly the names the roster can build.
        std::string roster;
        for (const std::string& name : rosterNames()) roster += name + "\n";
        writeAsset("default", "data/characterList.txt", roster, "TEXT");
        writeAsset("default", "data/senpai/senpaiDialogue.txt",
                   ":dad:Ah, a new face at school! You must be the one everyone keeps humming about.\n"
                   ":bf:Beep bop!\n"
                   ":dad:Ha! Confident. Show me what that voice can do.\n",
                   "TEXT");
        writeAsset("default", "data/roses/rosesDialogue.txt",
                   ":dad:Not bad for a newcomer... but that was only a warm-up.\n"
                   ":dad:Now you've made me angry. Keep up if you can!\n",
                   "TEXT");
        writeAsset("default", "data/thorns/thornsDialogue.txt",
                   ":dad:Direct contact with the real world, at last.\n"
                   ":dad:You will sing with me forever, or not at all.\n"
                   ":bf:Bee...?\n",
                   "TEXT");
    });
    addJob("toolkit documents", []() {
        writeEngineAsset("flx/flx-ui/xml/defaults.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<default name=\"button\" width=\"80\" height=\"20\"/>\n"
                         "\t<default name=\"tab_menu\" width=\"200\" height=\"200\"/>\n</data>\n",
                         "TEXT");
        writeEngineAsset("flx/flx-ui/xml/default_popup.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<chrome id=\"back\" width=\"400\" height=\"200\" x=\"440\" y=\"260\"/>\n</data>\n",
                         "TEXT");
        writeEngineAsset("flx/flx-ui/xml/default_loading_screen.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<text id=\"loading\" x=\"0\" y=\"340\" width=\"1280\" text=\"Loading\" align=\"center\"/>\n"
                         "</data>\n",
                         "TEXT");
    });
}

}  // namespace content
