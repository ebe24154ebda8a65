// The real program on a copy of the built game folder with one damaged file
// per row, driven from the title by the key-script hook (TORV_SCRIPT) to the
// screen that reads the file and on to the next screen, then asked to quit.
// Each row checks that the file is named on stderr with the reason and that
// the run ends with code 0: a damaged file never ends the game. The
// start-up's own manifests are the one exception: they end it with the
// "Error" report naming the file.
//
// Every row damages its own copy: a folder of hard links to the build's
// files (the executable too, so the copy is its data root) in which only
// the damaged file is replaced, removed first so that the shared file
// behind the link is never written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// From the title to the main menu. The title takes ENTER only once its intro
// is built: the first press skips the intro, the next confirms, and the
// version check opens the main menu two seconds of game time later. Three
// presses 1.5 s apart confirm once even when the intro was not built for
// the first, and all come before the menu. Each wait (on the title, which is
// still open) ends in the frame it starts, so every press gets a frame of
// its own however long the frame that loads the intro takes.
constexpr const char* kToMainMenu =
    "6 key ENTER\n"
    "0 wait TitleState\n"
    "1.5 key ENTER\n"
    "0 wait TitleState\n"
    "1.5 key ENTER\n"
    "0 wait MainMenuState\n";
// The main menu's second entry.
constexpr const char* kToFreeplay =
    "0.5 key DOWN\n"
    "1 key ENTER\n"
    "0 wait FreeplayState\n";
// Free play's third row, "Bopeebo", accepted.
constexpr const char* kAcceptBopeebo =
    "0.5 key DOWN\n"
    "1 key DOWN\n"
    "1.5 key ENTER\n";
constexpr const char* kBackToMainMenu =
    "0.5 key ESCAPE\n"
    "0 wait MainMenuState\n";
constexpr const char* kQuit = "0.5 quit\n";

enum class Damage {
    CutShort,    // the first quarter of the file stays
    HugePicture, // the PNG header claims a width of 20000 pixels
    Garbage,     // bytes that are no such file
    Removed,     // the file is gone; the asset list still names it
    NotJson,     // the JSON is broken in its middle
    UnknownCharacter,  // the chart names an opponent the game does not have
};

struct Row {
    const char* name;
    const char* file;  // under the game folder, or "save" for the title's save slot
    Damage damage;
    std::string script;
    const char* onStderr;  // the line that names the file, with its reason
    int exitCode;
};

// Test names and failure messages show the row by its name.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string script(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"character_picture_cut_short", "assets/shared/images/DADDY_DEAREST.png", Damage::CutShort,
         // The play screen opens and goes back to free play with the reason.
         script({kToMainMenu, kToFreeplay, kAcceptBopeebo, "0 leave FreeplayState\n0 wait FreeplayState\n",
                 kBackToMainMenu, kQuit}),
         "[WARNING] shared:assets/shared/images/DADDY_DEAREST.png: cannot decode image", 0},
        {"character_picture_too_large", "assets/shared/images/BOYFRIEND.png", Damage::HugePicture,
         script({kToMainMenu, kToFreeplay, kAcceptBopeebo, "0 leave FreeplayState\n0 wait FreeplayState\n",
                 kBackToMainMenu, kQuit}),
         "BOYFRIEND.png: cannot decode image", 0},
        {"character_sheet_description_cut_short", "assets/shared/images/GF_assets.xml", Damage::CutShort,
         script({kToMainMenu, kToFreeplay, kAcceptBopeebo, "0 leave FreeplayState\n0 wait FreeplayState\n",
                 kBackToMainMenu, kQuit}),
         "[WARNING] shared:assets/shared/images/GF_assets.xml: XML error", 0},
        {"title_picture_cut_short", "assets/images/logoBumpin.png", Damage::CutShort,
         script({kToMainMenu, kQuit}), "[WARNING] assets/images/logoBumpin.png: cannot decode image", 0},
        {"chart_not_json", "assets/data/bopeebo/bopeebo-hard.json", Damage::NotJson,
         // Free play stays, with the reason on its message line.
         script({kToMainMenu, kToFreeplay, kAcceptBopeebo, "0 wait FreeplayState\n", kBackToMainMenu, kQuit}),
         "[WARNING] assets/data/bopeebo/bopeebo-hard.json: not valid JSON", 0},
        {"chart_names_an_unknown_character", "assets/data/bopeebo/bopeebo-hard.json", Damage::UnknownCharacter,
         // The song plays with the placeholder; ENTER pauses it.
         script({kToMainMenu, kToFreeplay, kAcceptBopeebo, "0 wait PlayState\n0.5 key ENTER\n0 wait PauseSubState\n",
                 kQuit}),
         "the chart names the character \"nobody\", which the game does not have", 0},
        {"menu_sound_not_ogg", "assets/sounds/scrollMenu.ogg", Damage::Garbage,
         script({kToMainMenu, kToFreeplay, kQuit}),
         "[WARNING] assets/sounds/scrollMenu.ogg: not a readable Ogg Vorbis file", 0},
        {"save_not_json", "save", Damage::NotJson, script({kToMainMenu, kQuit}),
         "grooble.json: could not be read (it is not a JSON record of fields); it was kept as", 0},
        {"font_unreadable", "assets/fonts/vcr.ttf", Damage::Garbage, script({kToMainMenu, kToFreeplay, kQuit}),
         "[WARNING] assets/fonts/vcr.ttf: could not be read; ", 0},
        {"song_list_missing", "assets/data/freeplaySonglist.txt", Damage::Removed,
         script({kToMainMenu, kToFreeplay, kBackToMainMenu, kQuit}), "[WARNING] assets/data/freeplaySonglist.txt: ",
         0},
        {"intro_text_missing", "assets/data/introText.txt", Damage::Removed, script({kToMainMenu, kQuit}),
         "[WARNING] assets/data/introText.txt: ", 0},
        {"manifest_cut_short", "manifest/week1.json", Damage::CutShort, script({kToMainMenu, kQuit}),
         "manifest/week1.json", 255},
    };
    return table;
}

std::string damaged(const std::string& bytes, Damage damage) {
    switch (damage) {
        case Damage::CutShort:
            return bytes.substr(0, bytes.size() / 4);
        case Damage::HugePicture: {
            std::string out = bytes;
            // IHDR's width, big-endian at byte 16.
            const unsigned w = 20000;
            out[16] = 0;
            out[17] = 0;
            out[18] = static_cast<char>(w >> 8);
            out[19] = static_cast<char>(w & 0xFF);
            return out;
        }
        case Damage::Garbage:
            return std::string(4096, '\x7f');
        case Damage::NotJson:
            return bytes.empty() ? std::string("{\"downscroll\": tru") : bytes.substr(0, bytes.size() / 2) + "}";
        case Damage::UnknownCharacter: {
            std::string out = bytes;
            const std::string key = "\"player2\":";
            const std::size_t at = out.find(key);
            if (at == std::string::npos) return out;
            const std::size_t open = out.find('"', at + key.size());
            const std::size_t close = out.find('"', open + 1);
            return out.replace(open + 1, close - open - 1, "nobody");
        }
        case Damage::Removed:
            break;
    }
    return bytes;
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `exe` with the extra environment entries; kills it after `limit`.
ProgramRun runProgram(const fs::path& exe, const std::vector<std::string>& extraEnv, const fs::path& logs,
               std::chrono::seconds limit) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) envText.push_back(entry);
    }
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path outFile = logs / "stdout", errFile = logs / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string exeText = exe.string();
    char* argv[] = {exeText.data(), nullptr};
    pid_t pid = 0;
    ProgramRun run;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.err = std::string("cannot start: ") + std::strerror(rc);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.err = "killed after the time limit\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readAll(outFile);
    run.err += readAll(errFile);
    return run;
}

class DamagedFileRunTest : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override {
        std::error_code ec;
        if (!tree.empty()) fs::remove_all(tree, ec);
    }

    // The built game folder as hard links (copies where linking fails).
    void copyGameFolder() {
        char tmpl[] = "/tmp/torv-damaged-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tree = tmpl;
        game = tree / "game";
        const fs::path from = TORV_DATA_ROOT;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
            const fs::path to = game / fs::relative(e.path(), from);
            if (e.is_directory()) {
                fs::create_directories(to);
            } else if (e.is_regular_file()) {
                fs::create_directories(to.parent_path());
                std::error_code ec;
                fs::create_hard_link(e.path(), to, ec);
                if (ec) fs::copy_file(e.path(), to);
            }
        }
    }

    fs::path tree;
    fs::path game;
};

TEST_P(DamagedFileRunTest, TheFileIsNamedAndTheGameGoesOn) {
    const Row& row = GetParam();
    copyGameFolder();
    const fs::path xdg = tree / "xdg";
    const fs::path slot = xdg / "quillfox77" / "Torv Engine" / "quillfox77" / "grooble.json";
    if (std::string(row.file) == "save") {
        fs::create_directories(slot.parent_path());
        writeAll(slot, damaged("", row.damage));
    } else {
        const fs::path file = game / row.file;
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const std::string bytes = readAll(file);
        fs::remove(file);  // the link goes, the build's file stays
        if (row.damage != Damage::Removed) writeAll(file, damaged(bytes, row.damage));
    }
    const fs::path scriptFile = tree / "script";
    writeAll(scriptFile, row.script);

    const ProgramRun run = runProgram(game / "torv",
                               {"XDG_DATA_HOME=" + xdg.string(), "TORV_SCRIPT=" + scriptFile.string(),
                                "TORV_RANDOM_SEED=20261216", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                               tree, std::chrono::seconds(240));
    EXPECT_EQ(run.exitCode, row.exitCode) << "stdout:\n" << run.out << "\nstderr:\n" << run.err;
    EXPECT_NE(run.err.find(row.onStderr), std::string::npos) << run.err;
    if (row.exitCode == 255) {
        EXPECT_NE(run.err.find("Error"), std::string::npos) << run.err;
    } else {
        // Named once, however often the file was met.
        const std::size_t first = run.err.find(row.onStderr);
        EXPECT_EQ(run.err.find(row.onStderr, first + 1), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(": quit"), std::string::npos) << "the script ran to its end:\n" << run.out;
    }
    if (std::string(row.file) == "save") {
        // The damaged save is kept as it was, beside the defaults.
        bool kept = false;
        for (const fs::directory_entry& e : fs::directory_iterator(slot.parent_path()))
            if (e.path().filename().string().starts_with("grooble.json.bad-"))
                kept = readAll(e.path()) == damaged("", row.damage);
        EXPECT_TRUE(kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedFileRunTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
