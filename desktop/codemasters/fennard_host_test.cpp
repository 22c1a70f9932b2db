// A host that loads the code-master library as the inspection program does (by name,
// from "Common Files/Bin/" of the build's program folder), binds its fourteen exports by
// name and calls nothing else. The library reads the synthetic masters that the build
// stages in "Common Files/CRNS/" beside this program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstring>
#include <functional>
#include <map>

#include "desktop/codemasters/fennard.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/win/process/own_process_testing.h"
#include "platform/win/process/process.h"

namespace {

namespace dynlib = platform::win::dynlib;
using ::testing::ElementsAre;

// One pointer per export, typed from the header by decltype. Library() copies a table of addresses
// over the whole struct, so the members must stand in the ordinal order of kFennardExports: two
// members swapped here would still compile and call the wrong function.
struct TFennard {
    decltype(&::SetApplicationHandle) SetApplicationHandle;
    decltype(&::SelectOrderedOrgan) SelectOrderedOrgan;
    decltype(&::SelectWorkItem) SelectWorkItem;
    decltype(&::SelectConstructionType) SelectConstructionType;
    decltype(&::SelectConstructionField) SelectConstructionField;
    decltype(&::SelectAutonomy) SelectAutonomy;
    decltype(&::GetCorinsVersion) GetCorinsVersion;
    decltype(&::SetCorinsVersion) SetCorinsVersion;
    decltype(&::VerifyOrderedOrganCode) VerifyOrderedOrganCode;
    decltype(&::VerifyWorkMethod) VerifyWorkMethod;
    decltype(&::VerifyWorkItem) VerifyWorkItem;
    decltype(&::VerifyConstructionType) VerifyConstructionType;
    decltype(&::VerifyConstructionField) VerifyConstructionField;
    decltype(&::VerifyAutonomyCode) VerifyAutonomyCode;
};

// Binds the exports in ordinal order; fails the test when one is missing.
TFennard& Library() {
    // The lambda runs on the first call only. The table and the loaded module are kept until the
    // process ends, so every test in one process talks to the same library and sees the version
    // that an earlier test selected.
    static TFennard* bound = [] {
        auto* f = new TFennard{};
        dynlib::ModuleHandle module =
            dynlib::LoadLibrary(VT_BINARY_DIR "/bin/Common Files/Bin/Fennard.dll");
        EXPECT_NE(module, nullptr) << dynlib::LastLoadError();
        void* entries[14] = {};
        for (const dynlib::OrdinalEntry& entry : kFennardExports) {
            // Ordinals count from 1 and the array from 0: SetApplicationHandle, ordinal 1, goes to
            // entries[0] and VerifyAutonomyCode, ordinal 14, to entries[13].
            entries[entry.ordinal - 1] =
                dynlib::GetProcAddress(module, kFennardExports, entry.ordinal);
            EXPECT_NE(entries[entry.ordinal - 1], nullptr) << entry.name;
        }
        // The copy needs exactly one pointer-sized member per export. This check stops the build
        // when the number of members and the 14 slots differ, but it cannot notice a wrong order.
        static_assert(sizeof(TFennard) == sizeof(entries));
        std::memcpy(f, entries, sizeof(entries));
        return f;
    }();
    return *bound;
}

// Reads a result as the host does, by its low byte: 1 is true, and 0x100 would be false although
// the whole number is not zero.
bool True(std::int32_t Result) {
    return (Result & 0xFF) != 0;
}

// Counts the files of the master folder that the library opens, by inotify.
class TOpenCounter {
public:
    // Without IN_NONBLOCK the read in Take() would wait for the next event once the queue is
    // empty, and the test would hang.
    TOpenCounter() : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        const std::string folder = platform::win::process::ExecutableFolder() + "Common Files/CRNS";
        // The kernel queues events from here on, so files opened before the counter was made are
        // not counted. The watch covers the entries directly in the folder, not those of
        // subfolders.
        Watch = inotify_add_watch(Fd, folder.c_str(), IN_OPEN);
    }
    ~TOpenCounter() { close(Fd); }
    bool Ready() const { return Fd >= 0 && Watch >= 0; }

    // Files opened since the last call, each with its number of opens.
    std::map<std::string, int> Take() {
        std::map<std::string, int> opened;
        // The bytes are read in place as inotify_event records, so the buffer needs the alignment
        // of that type.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(Fd, buffer, sizeof(buffer));
            // An empty queue makes the non-blocking read return -1, which is the normal end of the
            // loop.
            if (n <= 0) break;
            for (ssize_t i = 0; i < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + i);
                // An event about the watched folder itself carries no name (len 0), and opening a
                // subfolder sets IN_ISDIR. Both are left out, so that only files are counted.
                if (event->len > 0 && !(event->mask & IN_ISDIR)) ++opened[event->name];
                // Records vary in length: a fixed header, then len bytes of name with its padding.
                // With a header of 16 bytes and a name field of 16, the next record starts 32
                // bytes on.
                i += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int Fd;
    int Watch = -1;
};

// Runs In on the next modal dialog the library shows, then presses OK when Accept is set
// and OK is enabled, or cancels.
void OnNextDialog(std::function<void(vcl::TForm&)> In, bool Accept) {
    // The modal loop runs on the offscreen platform too, so that the timer ends it.
    vcl::SetModalLoopOffscreen(true);
    // Must be called before the picker, because the picker's call returns only when its dialog has
    // closed. The timer then fires inside the modal loop. In runs at that time, so whatever it
    // captures by reference has to live until the picker returns.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, In, Accept] {
        // Null while no modal window is up or when it is not a TForm. The timer then goes on and
        // looks again 5 ms later.
        auto* dialog = dynamic_cast<vcl::TForm*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before In runs, so that events handled in there cannot start this handler a
        // second time. The timer is deleted later because its own signal is still being delivered.
        timer->stop();
        timer->deleteLater();
        if (In) In(*dialog);
        auto* ok = dialog->findChild<QPushButton*>("btnOK");
        // A disabled OK ends in a cancel even when Accept is set. The picker then returns false
        // and the test fails, where waiting for OK would never end.
        if (Accept && ok && ok->isEnabled())
            ok->click();
        else
            dialog->SetModalResult(vcl::mrCancel);
    });
    timer->start();
}

std::vector<std::string> Texts(QListWidget* List) {
    std::vector<std::string> texts;
    for (int i = 0; i < List->count(); ++i)
        texts.push_back(platform::qt::FromQString(List->item(i)->text()));
    return texts;
}

using TBuffer = std::array<char, kFennardBufferSize>;

// The '#' behind the terminator makes all 256 bytes known, so comparing two whole buffers also
// finds a write beyond the text. Text has to fit with its terminator, at most 255 bytes.
TBuffer Buffer(const char* Text) {
    TBuffer buffer;
    buffer.fill('#');
    std::strcpy(buffer.data(), Text);
    return buffer;
}

// Nothing has selected a version in a process of its own yet.
TEST(FennardHost, BindsAllFourteenNamesAndStartsWithoutAVersion) {
    // The library keeps its version for the life of the process, so the -1 of the initial state
    // can be seen only where no other test has run before.
    platform::win::process::testing::InOwnProcess([] {
        TFennard& f = Library();
        ASSERT_NE(f.GetCorinsVersion, nullptr);
        EXPECT_EQ(f.GetCorinsVersion(), -1);
        EXPECT_FALSE(True(f.VerifyAutonomyCode("13101")));
        // This code is accepted even with no masters selected, unlike 13101, which has to be found
        // in them.
        EXPECT_TRUE(True(f.VerifyAutonomyCode("99999")));
    });
}

TEST(FennardHost, VersionSelection) {
    TFennard& f = Library();
    f.SetCorinsVersion(6);
    EXPECT_EQ(f.GetCorinsVersion(), 6);
    EXPECT_TRUE(True(f.VerifyConstructionField("土木")));
    f.SetCorinsVersion(7);
    // A refused number replaces the earlier selection: the result is 0, neither the 6 set before
    // nor the initial -1.
    EXPECT_EQ(f.GetCorinsVersion(), 0);
    // No masters are usable after a refused number.
    EXPECT_FALSE(True(f.VerifyConstructionField("土木")));
    EXPECT_TRUE(True(f.VerifyAutonomyCode("99999")));
}

TEST(FennardHost, TheSameVersionTwiceOpensItsFilesOnce) {
    TFennard& f = Library();
    // Another version comes first, so that 2008 is a real change whatever the tests before left
    // selected. The counter is created after it and does not see the files of version 6.
    f.SetCorinsVersion(6);
    TOpenCounter counter;
    ASSERT_TRUE(counter.Ready());
    f.SetCorinsVersion(2008);
    const std::map<std::string, int> expected = {
        {"Autonomy70.cmf", 1},  {"KojiBunya70.csv", 1},    {"KojiSyurui70.csv", 1},
        {"Kousyu70.cmf", 1},    {"KohoKeishiki70.cmf", 1}, {"OrdNum_L_70.cmf", 1},
        {"OrdNum_M_70.cmf", 1}, {"OrdNum_S_70.cmf", 1},    {"OrdNum_D_70.cmf", 1}};
    // The maps must be equal, so this checks three things: all nine files are opened, each just
    // once, and no other file of the folder is. They are opened by the selection itself, as
    // nothing has been verified yet.
    EXPECT_EQ(counter.Take(), expected);
    f.SetCorinsVersion(2008);
    EXPECT_TRUE(counter.Take().empty());
    EXPECT_EQ(f.GetCorinsVersion(), 2008);
}

// The rows that only one version's masters hold (make_masters.py); versions 5 and 6
// share the construction field, construction type and work method files.
struct TMarkers {
    std::int32_t Version;
    // The marker for VerifyAutonomyCode: a code of five characters.
    const char* Address;
    const char* Field;
    const char* Type;
    const char* Item;
    const char* Method;
    const char* Organ;
};
const TMarkers kMarkers[] = {
    {5, "14201", "機械", "しゅんせつ", "道路土工", "床掘り工", "10202005"},
    {6, "14203", "機械", "しゅんせつ", "基礎工", "床掘り工", "10202006"},
    {2008, "14204", "港湾", "グラウト", "擁壁工", "残土処理工", "10202008"},
    {2803, "14205", "農業土木", "法面処理", "護岸工", "路床盛土工", "10202283"},
    {3003, "14206", "農業農村整備", "農地造成", "水路工", "畦畔工", "10202303"},
    {202103, "14207", "情報通信", "ＩＣＴ土工", "ＩＣＴ舗装工", "ＩＣＴ掘削工", "10202213"},
};

TEST(FennardHost, EachVersionVerifiesAgainstItsOwnMasters) {
    TFennard& f = Library();
    // Going through the versions in one process also shows that a new selection drops the rows of
    // the one before: the marker of version 5 alone must be refused again under version 6.
    for (const TMarkers& selected : kMarkers) {
        SCOPED_TRACE(selected.Version);
        f.SetCorinsVersion(selected.Version);
        EXPECT_EQ(f.GetCorinsVersion(), selected.Version);
        // Rows every version has.
        EXPECT_TRUE(True(f.VerifyAutonomyCode("99999")));
        EXPECT_TRUE(True(f.VerifyAutonomyCode("13101")));
        EXPECT_TRUE(True(f.VerifyAutonomyCode("13000")));
        EXPECT_TRUE(True(f.VerifyConstructionField("土木")));
        EXPECT_TRUE(True(f.VerifyConstructionType("鋼橋上部")));
        EXPECT_TRUE(True(f.VerifyWorkItem("ソイルセメント工")));
        EXPECT_TRUE(True(f.VerifyWorkMethod("法面整形工")));
        EXPECT_TRUE(True(f.VerifyOrderedOrganCode("10202002")));
        for (const TMarkers& other : kMarkers) {
            const bool own = other.Version == selected.Version;
            // With 5 selected and the markers of 6 tried, own is false and shared is true: field,
            // type and method are accepted, while 14203, 基礎工 and 10202006 are refused.
            const bool shared = selected.Version <= 6 && other.Version <= 6;
            EXPECT_EQ(True(f.VerifyAutonomyCode(other.Address)), own) << other.Address;
            EXPECT_EQ(True(f.VerifyConstructionField(other.Field)), own || shared) << other.Field;
            EXPECT_EQ(True(f.VerifyConstructionType(other.Type)), own || shared) << other.Type;
            EXPECT_EQ(True(f.VerifyWorkItem(other.Item)), own) << other.Item;
            EXPECT_EQ(True(f.VerifyWorkMethod(other.Method)), own || shared) << other.Method;
            EXPECT_EQ(True(f.VerifyOrderedOrganCode(other.Organ)), own) << other.Organ;
        }
    }
}

TEST(FennardHost, CodesAndNamesAreTakenAsTheyStand) {
    TFennard& f = Library();
    f.SetCorinsVersion(2803);
    // One character short, one too many, empty, and a space inside: a code has to match whole,
    // with no prefix match and no blanks removed.
    for (const char* code : {"1310", "131011", "", "13 101"})
        EXPECT_FALSE(True(f.VerifyAutonomyCode(code))) << code;
    // The third code has four full-width digits, which are eight bytes in CP932 like a real code,
    // and must still be refused.
    for (const char* code : {"1020200", "102020020", "１０２０", " 0202002"})
        EXPECT_FALSE(True(f.VerifyOrderedOrganCode(code))) << code;
    EXPECT_FALSE(True(f.VerifyConstructionField("土木 ")));
    EXPECT_FALSE(True(f.VerifyConstructionField(" 土木")));
    EXPECT_FALSE(True(f.VerifyConstructionField("01")));
    // The comma belongs to the name and does not split it in two.
    EXPECT_TRUE(True(f.VerifyWorkMethod("混合,攪拌工")));
    EXPECT_FALSE(True(f.VerifyWorkItem(nullptr)));
}

TEST(FennardHost, AddressPickerFirstMatchByCode) {
    TFennard& f = Library();
    f.SetCorinsVersion(6);
    std::vector<std::string> prefectures, cities;
    // The lists exist only while the dialog is open, so their texts are copied out here and
    // compared after the picker has returned.
    OnNextDialog(
        [&](vcl::TForm& dialog) {
            prefectures = Texts(dialog.findChild<QListWidget*>("lbxPrefecture"));
            cities = Texts(dialog.findChild<QListWidget*>("lbxCityWard"));
        },
        true);
    // The code alone decides the preselection. The name buffer is only written: its old text is
    // replaced by the prefecture and the city joined together.
    TBuffer code = Buffer("13101"), name = Buffer("ignored");
    ASSERT_TRUE(True(f.SelectAutonomy(code.data(), name.data())));
    EXPECT_STREQ(code.data(), "13101");
    EXPECT_STREQ(name.data(), "東京都千代田区");
    EXPECT_THAT(prefectures, ElementsAre("13:東京都", "14:神奈川県", "47:沖縄県"));
    // Code 101 occurs twice in this list. The name returned above is that of the first entry,
    // without （旧）, so the first match was preselected.
    EXPECT_THAT(cities, ElementsAre("101:千代田区", "102:中央区", "101:千代田区（旧）"));
}

TEST(FennardHost, WorkItemPickerLastMatchByName) {
    TFennard& f = Library();
    f.SetCorinsVersion(2008);
    OnNextDialog({}, true);
    // One name has a space behind it and the other one in front. The picker still preselects both
    // and returns them without the spaces, whereas the Verify functions refuse such names.
    TBuffer item = Buffer("河川土工 "), method = Buffer(" 築堤工");
    ASSERT_TRUE(True(f.SelectWorkItem(item.data(), method.data())));
    EXPECT_STREQ(item.data(), "河川土工");
    EXPECT_STREQ(method.data(), "築堤工");
}

TEST(FennardHost, OrderedOrganPickerListsLargeClassesFromRowTwoAndGroupsAsRuns) {
    TFennard& f = Library();
    f.SetCorinsVersion(3003);
    std::vector<std::string> large, middle;
    OnNextDialog(
        [&](vcl::TForm& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("cbxLargeClass");
            for (int i = 0; i < combo->count(); ++i)
                large.push_back(platform::qt::FromQString(combo->itemText(i)));
            middle = Texts(dialog.findChild<QListWidget*>("lbxMiddleClass"));
            // The user picks the last sub class.
            auto* sub = dialog.findChild<QListWidget*>("lbxDetailClass");
            // The initial code 10202 reaches down to the small class only, and OK stays disabled
            // until a sub class is chosen. Its last entry adds 303, which makes 10202303.
            sub->setCurrentRow(sub->count() - 1);
        },
        true);
    TBuffer code = Buffer("10202"), l = Buffer("a"), m = Buffer("b"), s = Buffer("c"),
            d = Buffer("d");
    ASSERT_TRUE(True(f.SelectOrderedOrgan(code.data(), l.data(), m.data(), s.data(), d.data())));
    EXPECT_THAT(large, ElementsAre("1:国", "2:独立行政法人等", "3:都道府県", "4:市区町村"));
    EXPECT_THAT(middle, ElementsAre("01:内閣府", "02:国土交通省", "04:防衛省"));
    EXPECT_STREQ(code.data(), "10202303");
    EXPECT_STREQ(l.data(), "国");
    EXPECT_STREQ(m.data(), "国土交通省");
    EXPECT_STREQ(s.data(), "関東地方整備局");
    EXPECT_STREQ(d.data(), "三〇出張所");
}

TEST(FennardHost, ACancelledPickerLeavesEveryBufferUnchanged) {
    TFennard& f = Library();
    f.SetCorinsVersion(6);
    TBuffer a = Buffer("13101"), b = Buffer("名前"), c = Buffer("10202002"), d = Buffer("x"),
            e = Buffer("y");
    const TBuffer a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
    // Each call serves a single dialog, so it is repeated before every picker.
    OnNextDialog({}, false);
    EXPECT_FALSE(True(f.SelectAutonomy(a.data(), b.data())));
    OnNextDialog({}, false);
    EXPECT_FALSE(True(f.SelectWorkItem(a.data(), b.data())));
    OnNextDialog({}, false);
    EXPECT_FALSE(True(f.SelectConstructionType(a.data())));
    OnNextDialog({}, false);
    EXPECT_FALSE(True(f.SelectConstructionField(b.data())));
    OnNextDialog({}, false);
    EXPECT_FALSE(True(f.SelectOrderedOrgan(c.data(), a.data(), b.data(), d.data(), e.data())));
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    EXPECT_EQ(c, c0);
    EXPECT_EQ(d, d0);
    EXPECT_EQ(e, e0);
}

TEST(FennardHost, APickerWithoutAVersionShowsTheErrorAndTouchesNothing) {
    TFennard& f = Library();
    // Version 1 is refused, which leaves the library without masters whatever was selected before.
    f.SetCorinsVersion(1);
    platform::ui::ScriptedMessages messages;
    TBuffer name = Buffer("土木");
    const TBuffer before = name;
    // No OnNextDialog is set up here: the call has to return by itself, after one error message
    // and without opening a picker.
    EXPECT_FALSE(True(f.SelectConstructionField(name.data())));
    EXPECT_EQ(name, before);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "CorinsVersionがセットされていません。");
    EXPECT_EQ(messages.Shown()[0].type, platform::ui::MessageType::Error);
}

TEST(FennardHost, LongResultsStayInsideTheBuffer) {
    // Version 202103 lists a construction type of 360 bytes last.
    TFennard& f = Library();
    f.SetCorinsVersion(202103);
    OnNextDialog(
        [](vcl::TForm& dialog) {
            auto* list = dialog.findChild<QListWidget*>("lbxConstructionItem");
            // The long type is chosen by hand, since the text put into the buffer is a different,
            // short one.
            list->setCurrentRow(list->count() - 1);
        },
        true);
    // Eight bytes more than the picker may use. They keep their '#' as long as nothing is written
    // past byte 255.
    std::array<char, kFennardBufferSize + 8> guarded;
    guarded.fill('#');
    std::strcpy(guarded.data(), "造園");
    ASSERT_TRUE(True(f.SelectConstructionType(guarded.data())));
    // Cut at the last whole character before the terminator's byte.
    std::string expected;
    while (expected.size() + 18 <= kFennardBufferSize - 1) expected += "長い工事業種の名称";
    // The name is 18 bytes in CP932. Of the 255 bytes before the terminator 14 repeats take 252;
    // the 3 left are rounded down to 2, one more character. That gives 254, as half a character
    // must not be returned.
    expected += std::string("長い工事業種の名称")
                    .substr(0, (kFennardBufferSize - 1 - expected.size()) / 2 * 2);
    EXPECT_EQ(std::string(guarded.data()), expected);
    EXPECT_EQ(std::strlen(guarded.data()), 254u);
    for (size_t i = kFennardBufferSize; i < guarded.size(); ++i) EXPECT_EQ(guarded[i], '#');
}

TEST(FennardHost, ThePickersBelongToTheApplicationWindow) {
    TFennard& f = Library();
    f.SetCorinsVersion(6);
    QWidget window;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    QIcon icon(pixmap);
    f.SetApplicationHandle(&window, &icon);
    QWidget* parent = nullptr;
    bool hasIcon = false;
    OnNextDialog(
        [&](vcl::TForm& dialog) {
            // Read while the dialog is open; the cancel that follows closes it.
            parent = dialog.parentWidget();
            hasIcon = !dialog.windowIcon().isNull();
        },
        false);
    TBuffer name = Buffer("土木");
    f.SelectConstructionField(name.data());
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(hasIcon);

    // A pointer that is no widget of the application owns nothing.
    int notAWidget = 0;
    // The address of a plain int stands for a wrong handle. The picker must still open, but
    // without a parent.
    f.SetApplicationHandle(&notAWidget, nullptr);
    // Set to something other than null first, so that the null found below can only come from the
    // dialog.
    parent = &window;
    OnNextDialog([&](vcl::TForm& dialog) { parent = dialog.parentWidget(); }, false);
    f.SelectConstructionField(name.data());
    EXPECT_EQ(parent, nullptr);
    // The handle still points to a local variable of this test, and the library would keep it for
    // the pickers of later tests.
    f.SetApplicationHandle(nullptr, nullptr);
}

}  // namespace
