// Text data: the intro pairs, the free-play list, the chart editor's
// character list, the school dialogue and the toolkit's layout documents
// (its defaults and the layout test screen's demo).
#include "tools/content/Characters.h"
#include "tools/content/Content.h"
#include "tools/content/Songs.h"

namespace content {

// Queues three jobs that share no data: the roster and song text, the toolkit's fixed documents,
// and the demo layout with its two helpers. The lambdas capture nothing, so they can run after
// this function has returned, on whichever pool thread picks them up and in whatever order. Keep
// it that way when adding a file: a job must not count on another job's output being on disk
// already.
void addDataJobs() {
    addJob("text data", []() {
        // One pair per line, its two halves parted by a double hyphen: "four arrows--one heart"
        // holds "four arrows" and "one heart". A new line needs both halves, the separator and the
        // closing newline, and no second double hyphen inside the text.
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
        // Each song becomes name:player2:week in table order, so a song "x" against "y" in week 2
        // gives the line "x:y:2". The fields are joined without escaping, which means that names
        // in the song table must stay free of colons and line breaks.
        for (const SongDef& s : songs()) list += s.name + ":" + s.player2 + ":" + std::to_string(s.week) + "\n";
        writeAsset("default", "data/freeplaySonglist.txt", list, "TEXT");
        // The editor's drop-downs offer exactly the names the roster can build.
        std::string roster;
        // The names come from rosterNames() and not from characters(), because a few roster names
        // borrow another entry's atlas and would be absent from a list built on the table rows.
        for (const std::string& name : rosterNames()) roster += name + "\n";
        writeAsset("default", "data/characterList.txt", roster, "TEXT");
        // Each dialogue line is a speaker key between two colons followed by the spoken text, as
        // in ":bf:Beep bop!". The folder and the start of the file name repeat the same word, here
        // "senpai", and the two documents below keep that pattern.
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
    // These go through writeEngineAsset, so they take no library name and keep their short flx/
    // ids. Each string is a whole document with its own XML header and a single data root.
    addJob("toolkit documents", []() {
        // Fallback sizes by element kind: 80 by 20 for a button, 200 by 200 for a tab menu. The
        // demo's style document gives its buttons a different default, 120 by 28.
        writeEngineAsset("flx/flx-ui/xml/defaults.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<default name=\"button\" width=\"80\" height=\"20\"/>\n"
                         "\t<default name=\"tab_menu\" width=\"200\" height=\"200\"/>\n</data>\n",
                         "TEXT");
        // The numbers centre the panel on a 1280 by 720 screen: 440 + 400 + 440 = 1280 across and
        // 260 + 200 + 260 = 720 down. Changing the width or height means recomputing x or y.
        writeEngineAsset("flx/flx-ui/xml/default_popup.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<chrome id=\"back\" width=\"400\" height=\"200\" x=\"440\" y=\"260\"/>\n</data>\n",
                         "TEXT");
        // The text box starts at 0 and spans the full 1280, so the centring comes from align and
        // not from x. A narrower box would need its own x.
        writeEngineAsset("flx/flx-ui/xml/default_loading_screen.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                         "\t<text id=\"loading\" x=\"0\" y=\"340\" width=\"1280\" text=\"Loading\" align=\"center\"/>\n"
                         "</data>\n",
                         "TEXT");
    });
    // The three documents refer to each other by bare name: "toolkit_demo_parts" stands for
    // xml/toolkit_demo_parts.xml, so a rename has to be made in both places. The variable level is
    // 3, so the condition level>=2 holds and level<2 does not; the two texts can share the spot
    // (40, 260) because the conditions exclude each other. Inside attributes the comparison signs
    // are written as entities, since a bare < is not allowed there in XML. The bar's max of 10
    // repeats the stepper's max and should change with it.
    addJob("toolkit demo layout", []() {
        // The layout test screen's document (TORV_START_SCREEN=layout) and the
        // two it draws on: one injected in place, one included for its
        // definitions and defaults.
        writeAsset("default", "xml/toolkit_demo.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<!-- The toolkit demo: every element kind, with an include, an inject, definitions, defaults, a variable, a mode and conditional blocks. -->\n"
                   "<data>\n"
                   "\t<include name=\"toolkit_demo_styles\"/>\n"
                   "\t<definition name=\"wide\" width=\"240\"/>\n"
                   "\t<default name=\"text\" size=\"16\" color=\"0x203040\" width=\"560\"/>\n"
                   "\t<default name=\"tooltip\" background=\"0xff203040\" border=\"2\" border_color=\"0xffe0c040\">\n"
                   "\t\t<title color=\"0xffffffff\"/>\n"
                   "\t</default>\n"
                   "\t<variable name=\"level\" value=\"3\"/>\n"
                   "\t<mode name=\"compact\">\n"
                   "\t\t<hide name=\"subtitle\"/>\n"
                   "\t</mode>\n"
                   "\t<inject name=\"toolkit_demo_parts\"/>\n"
                   "\t<text name=\"title\" x=\"40\" y=\"30\" text=\"Toolkit demo\"/>\n"
                   "\t<button name=\"ok\" use_def=\"wide\" x=\"40\" y=\"200\" label=\"OK\">\n"
                   "\t\t<tooltip text=\"Confirms the demo\"/>\n"
                   "\t</button>\n"
                   "\t<load_if variable=\"level&gt;=2\" type=\"int\">\n"
                   "\t\t<text name=\"advanced\" x=\"40\" y=\"260\" text=\"Level two or more\"/>\n"
                   "\t</load_if>\n"
                   "\t<load_if variable=\"level&lt;2\" type=\"int\">\n"
                   "\t\t<text name=\"beginner\" x=\"40\" y=\"260\" text=\"Below level two\"/>\n"
                   "\t</load_if>\n"
                   "\t<load_if flagdef=\"desktop\">\n"
                   "\t\t<sprite name=\"badge\" x=\"40\" y=\"300\" width=\"16\" height=\"16\" color=\"0xffe0c040\"/>\n"
                   "\t</load_if>\n"
                   "\t<input_text name=\"entry\" x=\"680\" y=\"40\" width=\"200\" text=\"Type here\"/>\n"
                   "\t<dropdown name=\"pick\" x=\"920\" y=\"40\">\n"
                   "\t\t<data name=\"alpha\" label=\"Alpha\"/>\n"
                   "\t\t<data name=\"beta\" label=\"Beta\"/>\n"
                   "\t</dropdown>\n"
                   "\t<button_toggle name=\"toggle\" x=\"680\" y=\"80\" label=\"Toggle\"/>\n"
                   "\t<checkbox name=\"check\" x=\"680\" y=\"120\" label=\"Check me\" checked=\"true\">\n"
                   "\t\t<tooltip text=\"A check box\"/>\n"
                   "\t</checkbox>\n"
                   "\t<radio_group name=\"choice\" x=\"680\" y=\"160\">\n"
                   "\t\t<radio name=\"one\" label=\"One\"/>\n"
                   "\t\t<radio name=\"two\" label=\"Two\"/>\n"
                   "\t</radio_group>\n"
                   "\t<num_stepper name=\"count\" x=\"920\" y=\"120\" value=\"3\" max=\"10\"/>\n"
                   "\t<bar name=\"count_bar\" x=\"920\" y=\"160\" width=\"100\" height=\"8\" parent_ref=\"count\" variable=\"value\" max=\"10\" color=\"0xff40c040\"/>\n"
                   "\t<tab_menu name=\"tabs\" x=\"680\" y=\"260\" width=\"300\" height=\"120\">\n"
                   "\t\t<tab name=\"first\" label=\"First\"/>\n"
                   "\t\t<tab name=\"second\" label=\"Second\"/>\n"
                   "\t\t<group name=\"first\">\n"
                   "\t\t\t<text name=\"tab_text\" x=\"10\" y=\"10\" width=\"280\" text=\"Inside a tab\"/>\n"
                   "\t\t</group>\n"
                   "\t</tab_menu>\n"
                   "\t<line name=\"rule\" x=\"680\" y=\"420\" width=\"300\" thickness=\"2\" color=\"0xffffffff\"/>\n"
                   "\t<region name=\"zone\" x=\"1100\" y=\"40\" width=\"100\" height=\"100\"/>\n"
                   "\t<tile_test name=\"checker\" x=\"1100\" y=\"160\" width=\"100\" height=\"60\"/>\n"
                   "\t<sprite name=\"row_a\" y=\"640\" width=\"100\" height=\"20\" color=\"0xff3060c0\"/>\n"
                   "\t<sprite name=\"row_b\" y=\"640\" width=\"100\" height=\"20\" color=\"0xff3060c0\"/>\n"
                   "\t<sprite name=\"row_c\" y=\"640\" width=\"100\" height=\"20\" color=\"0xff3060c0\"/>\n"
                   "\t<align axis=\"horizontal\">\n"
                   "\t\t<objects value=\"row_a,row_b,row_c\"/>\n"
                   "\t\t<bounds left=\"0\" right=\"500\"/>\n"
                   "\t</align>\n"
                   "\t<sprite name=\"frame_back\" x=\"690\" y=\"590\" width=\"30\" height=\"30\" color=\"0xffffffff\"/>\n"
                   "\t<box name=\"frame\" x=\"700\" y=\"600\" width=\"10\" height=\"10\" thickness=\"2\" color=\"0xff000000\"/>\n"
                   "\t<bar name=\"full_bar\" x=\"900\" y=\"600\"/>\n"
                   "\t<cursor>\n"
                   "\t\t<list ids=\"ok,toggle,check\"/>\n"
                   "\t</cursor>\n"
                   "</data>\n",
                   "TEXT");
        // The panel covers x 20 to 620 and y 20 to 360, which encloses the title, the OK button,
        // the conditional text and the badge placed by the main document. Text at x 40 with the
        // default width of 560 ends at 600, leaving 20 on the right as on the left. The name
        // "subtitle" is the one that the compact mode hides, so it must match there.
        writeAsset("default", "xml/toolkit_demo_parts.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<data>\n"
                   "\t<chrome name=\"panel\" x=\"20\" y=\"20\" width=\"600\" height=\"340\"/>\n"
                   "\t<text name=\"subtitle\" x=\"40\" y=\"70\" text=\"Built from a layout document\"/>\n"
                   "</data>\n",
                   "TEXT");
        // The include stands at the top of the main document, ahead of the elements that its
        // button default is meant for. The OK button also names the definition "wide", which asks
        // for a width of 240 where this default says 120.
        writeAsset("default", "xml/toolkit_demo_styles.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<data>\n"
                   "\t<definition name=\"caption\" size=\"12\"/>\n"
                   "\t<default name=\"button\" width=\"120\" height=\"28\"/>\n"
                   "</data>\n",
                   "TEXT");
    });
}

}  // namespace content
