#include "platform/display/HotKeys.h"

#include "platform/display/XcbConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtApp.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::HotKeys;

namespace {

// Presses keys as a user would, through the XTEST extension, on a connection
// of the test's own.
class Keyboard
{
public:
    Keyboard() : m_connection(xcb_connect(nullptr, nullptr)), m_symbols(xcb_key_symbols_alloc(m_connection))
    {}
    ~Keyboard()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }

    xcb_connection_t* connection() const { return m_connection; }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        std::unique_ptr<xcb_keycode_t, platform::XcbFree> codes(
            xcb_key_symbols_get_keycode(m_symbols, keysym));
        return codes ? codes.get()[0] : 0;
    }

    // Presses the keys in order and releases them in reverse order.
    void chord(const std::vector<xcb_keysym_t>& keysyms) const
    {
        for (const xcb_keysym_t sym : keysyms)
            send(XCB_KEY_PRESS, keycode(sym));
        for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
            send(XCB_KEY_RELEASE, keycode(*it));
        xcb_aux_sync();
    }

    void send(uint8_t type, xcb_keycode_t key) const
    {
        xcb_test_fake_input(m_connection, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    void xcb_aux_sync() const
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
};

struct Received
{
    quint32 keyCode;
    quint32 modifiers;
    bool operator==(const Received&) const = default;
};

void PrintTo(const Received& r, std::ostream* os)
{
    *os << "{" << r.keyCode << ", " << r.modifiers << "}";
}

class HotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs an X display";
        m_token = platform::NotificationCenter::defaultCenter().addObserverForName(
            HotKeys::kHotKeyReceivedNotificationKey, nullptr, [this](const platform::Notification& n) {
                EXPECT_EQ(n.object, nullptr);
                EXPECT_EQ(n.userInfo.value(HotKeys::kHotKeyIDKey).metaType(), QMetaType::fromType<quint32>());
                received.push_back({n.userInfo.value(HotKeys::kHotKeyIDKey).toUInt(),
                                    n.userInfo.value(HotKeys::kModifiersKey).toUInt()});
            });
        ASSERT_NE(regist(kMarker.keyCode, HotKeys::cmdKey), 0u);
    }

    void TearDown() override
    {
        for (const HotKeys::HotKeyRef ref : refs)
            HotKeys::unregistHotKey(ref);
    }

    HotKeys::HotKeyRef regist(quint32 keyCode, quint32 modifiers)
    {
        const HotKeys::HotKeyRef ref = HotKeys::registGobleHotKey(keyCode, modifiers);
        if (ref)
            refs.push_back(ref);
        return ref;
    }

    // A shortcut of the test's own, ⌘F12 (Control+F12), pressed after the
    // keys under test.
    static constexpr Received kMarker{111, 256};

    // Everything posted for the keys pressed so far. Presses the marker and
    // waits for it: key events come in the order they were sent, so by then
    // every notification the earlier keys caused, wanted or not, has come.
    std::vector<Received> receivedSoFar()
    {
        keyboard.chord({XK_Control_L, XK_F12});
        EXPECT_TRUE(vdtest::waitUntil(
            [&] { return std::find(received.begin(), received.end(), kMarker) != received.end(); }, 10000))
            << "the marker shortcut did not come";
        std::vector<Received> before;
        for (auto it = received.begin(); it != received.end() && *it != kMarker; ++it)
            before.push_back(*it);
        received.clear();
        return before;
    }

    Keyboard keyboard;
    std::vector<Received> received;
    std::vector<HotKeys::HotKeyRef> refs;
    platform::ObserverToken m_token;
};

} // namespace

TEST_F(HotKeysTest, PressingARegisteredShortcutPostsOnce)
{
    ASSERT_NE(regist(18, HotKeys::cmdKey), 0u); // ⌘1 is Control+1 here
    keyboard.chord({XK_Control_L, XK_1});
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{18, 256}}));

    // Other combinations of the same key are not taken.
    keyboard.chord({XK_1});
    keyboard.chord({XK_Shift_L, XK_Control_L, XK_1});
    EXPECT_TRUE(receivedSoFar().empty());
}

TEST_F(HotKeysTest, ModifierGlyphsFollowTheDesktopMapping)
{
    ASSERT_NE(regist(96, HotKeys::controlKey | HotKeys::shiftKey), 0u); // ⌃⇧F5: Super+Shift+F5
    ASSERT_NE(regist(122, HotKeys::optionKey), 0u);                     // ⌥F1: Alt+F1
    keyboard.chord({XK_Super_L, XK_Shift_L, XK_F5});
    keyboard.chord({XK_Alt_L, XK_F1});
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{96, 4608}, {122, 2048}}));
}

TEST_F(HotKeysTest, KeypadTwinAndLockStates)
{
    ASSERT_NE(regist(18, HotKeys::cmdKey), 0u);
    ASSERT_NE(regist(83, HotKeys::cmdKey), 0u); // keypad 1
    keyboard.chord({XK_Control_L, XK_KP_1});
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{83, 256}}));

    // Num Lock and Caps Lock on: the shortcut still works.
    keyboard.chord({XK_Num_Lock});
    keyboard.chord({XK_Caps_Lock});
    keyboard.chord({XK_Control_L, XK_1});
    keyboard.chord({XK_Num_Lock});
    keyboard.chord({XK_Caps_Lock});
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{18, 256}}));
}

TEST_F(HotKeysTest, KeyRepeatDoesNotPostAgain)
{
    ASSERT_NE(regist(19, HotKeys::cmdKey), 0u);
    const xcb_keycode_t control = keyboard.keycode(XK_Control_L);
    const xcb_keycode_t two = keyboard.keycode(XK_2);
    keyboard.send(XCB_KEY_PRESS, control);
    keyboard.send(XCB_KEY_PRESS, two);
    keyboard.xcb_aux_sync();
    vdtest::spin(1000); // well beyond the server's repeat delay (660 ms)
    keyboard.send(XCB_KEY_RELEASE, two);
    keyboard.send(XCB_KEY_RELEASE, control);
    keyboard.xcb_aux_sync();
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{19, 256}}));
}

TEST_F(HotKeysTest, UnregisteredShortcutsAreSilent)
{
    const HotKeys::HotKeyRef ref = HotKeys::registGobleHotKey(20, HotKeys::cmdKey);
    ASSERT_NE(ref, 0u);
    HotKeys::unregistHotKey(ref);
    HotKeys::unregistHotKey(ref); // a second time does nothing
    HotKeys::unregistHotKey(0);
    keyboard.chord({XK_Control_L, XK_3});
    EXPECT_TRUE(receivedSoFar().empty());
}

TEST_F(HotKeysTest, SharedCombinationStaysGrabbedUntilItsLastRegistration)
{
    const HotKeys::HotKeyRef first = regist(21, HotKeys::cmdKey);
    const HotKeys::HotKeyRef second = regist(21, HotKeys::cmdKey);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    HotKeys::unregistHotKey(first);
    keyboard.chord({XK_Control_L, XK_4});
    EXPECT_EQ(receivedSoFar(), (std::vector<Received>{{21, 256}}));
}

TEST_F(HotKeysTest, CodesWithoutAKeyAndTakenCombinationsFail)
{
    EXPECT_EQ(regist(55, HotKeys::cmdKey), 0u);  // a modifier key
    EXPECT_EQ(regist(127, HotKeys::cmdKey), 0u); // beyond the table

    // Another program holds Control+F6.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(keyboard.connection())).data->root;
    const xcb_keycode_t f6 = keyboard.keycode(XK_F6);
    xcb_grab_key(keyboard.connection(), 0, root, XCB_MOD_MASK_CONTROL, f6, XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    keyboard.xcb_aux_sync();
    EXPECT_EQ(regist(97, HotKeys::cmdKey), 0u);
    xcb_ungrab_key(keyboard.connection(), f6, root, XCB_MOD_MASK_CONTROL);
    keyboard.xcb_aux_sync();
    EXPECT_NE(regist(97, HotKeys::cmdKey), 0u);
}

TEST_F(HotKeysTest, EveryKeyReadBackIsTheKeyItsRegistrationGrabs)
{
    // Each X key that names a code, pressed with Control, reaches that code's
    // registration: what a key press reads back is what registration grabs.
    std::vector<Received> expected;
    std::vector<xcb_keycode_t> keys;
    for (quint32 key = 8; key < 256; ++key) {
        const std::optional<quint32> code = HotKeys::keyCodeForNativeKey(key);
        if (!code || *code == kMarker.keyCode)
            continue;
        ASSERT_NE(regist(*code, HotKeys::cmdKey), 0u) << "code " << *code << " from X key " << key;
        expected.push_back({*code, HotKeys::cmdKey});
        keys.push_back(xcb_keycode_t(key));
    }
    ASSERT_GT(keys.size(), 80u) << "a US keyboard names most of the table";
    const xcb_keycode_t control = keyboard.keycode(XK_Control_L);
    for (const xcb_keycode_t key : keys) {
        keyboard.send(XCB_KEY_PRESS, control);
        keyboard.send(XCB_KEY_PRESS, key);
        keyboard.send(XCB_KEY_RELEASE, key);
        keyboard.send(XCB_KEY_RELEASE, control);
    }
    keyboard.xcb_aux_sync();
    EXPECT_EQ(receivedSoFar(), expected);
}

TEST_F(HotKeysTest, KeysReadBackUnshiftedAndModifierKeysNameNoCode)
{
    struct Case
    {
        xcb_keysym_t keysym;
        std::optional<quint32> code;
    };
    const Case cases[] = {
        {XK_a, 0u},        {XK_1, 18u},         {XK_KP_1, 83u},       {XK_KP_End, 83u},
        {XK_Return, 36u},  {XK_KP_Enter, 52u},  {XK_F5, 96u},         {XK_Insert, 114u},
        {XK_Left, 123u},   {XK_slash, 44u},     {XK_Control_L, {}},   {XK_Super_L, {}},
        {XK_Shift_L, {}},  {XK_Alt_L, {}},
    };
    for (const Case& c : cases) {
        const xcb_keycode_t key = keyboard.keycode(c.keysym);
        ASSERT_NE(key, 0) << "keysym " << c.keysym;
        EXPECT_EQ(HotKeys::keyCodeForNativeKey(key), c.code) << "keysym " << std::hex << c.keysym;
    }
    EXPECT_EQ(HotKeys::keyCodeForNativeKey(0), std::nullopt);
    EXPECT_EQ(HotKeys::keyCodeForNativeKey(256 + keyboard.keycode(XK_a)), std::nullopt);
}

TEST(HotKeysKeySequence, CombinationsReadAsQtReadsTheirKeys)
{
    struct Case
    {
        quint32 keyCode;
        quint32 modifiers;
        QKeySequence sequence;
    };
    const Case cases[] = {
        {0, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {18, HotKeys::cmdKey | HotKeys::optionKey, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)},
        {83, HotKeys::cmdKey, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_1)},
        {96, HotKeys::controlKey | HotKeys::shiftKey, QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_F5)},
        {90, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_F20)},
        {76, 0, QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)},
        {36, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {116, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {42, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_Backslash)},
        {10, HotKeys::cmdKey, QKeySequence(Qt::CTRL | Qt::Key_section)},
        {55, HotKeys::cmdKey, QKeySequence()}, // a modifier key
        {127, HotKeys::cmdKey, QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeys::keySequence(c.keyCode, c.modifiers), c.sequence) << "code " << c.keyCode;
}

TEST(HotKeysKeySequence, ModifierFlagsRoundTrip)
{
    const quint32 bits[] = {HotKeys::cmdKey, HotKeys::shiftKey, HotKeys::optionKey, HotKeys::controlKey};
    for (int subset = 0; subset < 16; ++subset) {
        quint32 modifiers = 0;
        for (int i = 0; i < 4; ++i) {
            if (subset & (1 << i))
                modifiers |= bits[i];
        }
        const QKeySequence sequence = HotKeys::keySequence(0, modifiers);
        EXPECT_EQ(HotKeys::modifiersForKeyboardModifiers(sequence[0].keyboardModifiers()), modifiers);
    }
    EXPECT_EQ(HotKeys::modifiersForKeyboardModifiers(Qt::KeypadModifier), 0u);
}
