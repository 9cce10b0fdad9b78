// The numeric edits: their parse and format rules as tables, then the editing
// cycle with real keys on a shown window.
#include "RecordingPanel.h"
#include "tests/gui/GuiTest.h"
#include "ui/FloatEdit.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"

#include <gtest/gtest.h>

namespace
{

// Each test gets a fresh 400x200 frame holding one recording panel; edits are created as wx
// children of that panel and left to the window hierarchy to free, which is why the tests use new
// and never delete.
class NumericEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_test = CreateTestFrame(wxSize(400, 200));
        // The panel collects the events the edits send in Records, and runs OnEdit when a test
        // sets it; every event count below is read from Records.
        m_panel = new TRecordingPanel(m_test.Panel);
        // The panel fills the frame so that edits placed at y 50 are still inside a shown window
        // and can take focus.
        m_panel->SetSize(0, 0, 400, 200);
    }
    void TearDown() override { DestroyFrame(m_test); }

    TFrequencyEdit* MakeFrequencyEdit(int64_t Value = 15000000, int64_t Min = -10000000,
                                      int64_t Max = 3508000000)
    {
        // The defaults are a held 15 MHz, shown as "15.000000 MHz" in the default unit, and a
        // range of -10 MHz to 3.508 GHz; both bounds exceed 32 bits, so the range is held in
        // int64_t.
        return new TFrequencyEdit(m_panel, 5999, Value, Min, Max, wxPoint(10, 10), wxSize(150, 28));
    }

    TTestFrame m_test;
    TRecordingPanel* m_panel = nullptr;
};

// Value is in the edit's own integer unit: hertz for a frequency edit, and tenths or hundredths
// for a float edit with one or two decimals.
struct TParseCase
{
    const char* Text;
    int64_t Value;
};

} // namespace

// Fractions of a hertz round toward positive infinity: "0.5" gives 1, "-1.5" gives -1, "7.1" gives
// 8, and "1.0005 kHz" is 1000.5 Hz, which gives 1001. An empty text or a bare unit reads as 0.
TEST_F(NumericEdit, FrequencyTextsReadInHertzRoundedUp)
{
    TFrequencyEdit* Edit = MakeFrequencyEdit();
    const TParseCase Cases[] = {
        {"7.05 MHz", 7050000},
        {"7.05m", 7050000},
        {"7.05M", 7050000},
        {"7050 kHz", 7050000},
        {"7050 khz", 7050000},
        {"7050 KHZ", 7050000},
        {"7050k", 7050000},
        {"7050000 hz", 7050000},
        {"7050000 h", 7050000},
        {"  7050000  ", 7050000},
        {"12 ", 12},
        {" 12", 12},
        {"0.007050000 GHz", 7050000},
        {"1.0005 kHz", 1001},
        {"0.5", 1},
        {"-1.5", -1},
        {"7.1", 8}, // a bare number is hertz, whatever the display unit
        {"", 0},
        {"MHz", 0},
        {"1e3 k", 1000000},
        // Shown values whose product lands a hair beside the whole hertz
        // they mean: they read back as themselves, not one hertz on.
        {"33.424573 MHz", 33424573},
        {"-16.330643 MHz", -16330643},
        {"16632.401 kHz", 16632401},
        {"0.031539859 GHz", 31539859},
        {"33.4245731 MHz", 33424574},
        // The longest text the work buffer holds: 127 bytes.
        {"                                                                               "
         "                                       7 MHz",
         7000000},
    };
    for (const TParseCase& Case : Cases)
    {
        // The sentinel catches a parse that reports success without writing Value.
        int64_t Value = -12345;
        EXPECT_TRUE(Edit->ParseValue(Case.Text, Value)) << '"' << Case.Text << '"';
        EXPECT_EQ(Value, Case.Value) << '"' << Case.Text << '"';
    }
}

TEST_F(NumericEdit, DecimalsRoundHalfAwayFromZero)
{
    // The range -99 to 0 does not limit ParseValue: "2.25" still gives 23 and "1e1" gives 100, so
    // clamping happens only when a value is taken.
    TFloatEdit* Edit = new TFloatEdit(m_panel, 6014, 0, -99, 0, 1);
    TFloatEdit* Hundredths = new TFloatEdit(m_panel, 6015, 0, -1000, 1000, 2);
    // One decimal scales by 10, and halves round away from zero: "-3.46" gives -34.6 and rounds to
    // -35, "2.25" gives 22.5 and rounds to 23, "-0.04" gives -0.4 and rounds to 0.
    const TParseCase Cases[] = {
        {"-3.46", -35}, {"2.25", 23},  {"-0.04", 0}, {"0.05", 1},
        {"-0.05", -1},  {"-3.5", -35}, {" 7", 70},   {"1e1", 100},
    };
    for (const TParseCase& Case : Cases)
    {
        int64_t Value = -12345;
        EXPECT_TRUE(Edit->ParseValue(Case.Text, Value)) << '"' << Case.Text << '"';
        EXPECT_EQ(Value, Case.Value) << '"' << Case.Text << '"';
    }
    int64_t Value = 0;
    // With two decimals the scale is 100: -2.345 becomes -234.5 and rounds to -235.
    EXPECT_TRUE(Hundredths->ParseValue("-2.345", Value));
    EXPECT_EQ(Value, -235);
}

TEST_F(NumericEdit, UnreadableTextsAreRejected)
{
    // The int edit is stricter than the frequency edit: it rejects a trailing space that the
    // frequency edit accepts.
    TIntEdit* Int = new TIntEdit(m_panel, 1, 0, -100, 100);
    TFloatEdit* Float = new TFloatEdit(m_panel, 2, 0, -99, 0, 1);
    TFrequencyEdit* Frequency = MakeFrequencyEdit();
    // 122 spaces, then 5 bytes, then 1 space make 128 bytes, one more than the 127 that the
    // frequency test reads as the longest accepted text.
    const std::string TooLong = std::string(122, ' ') + "7 MHz" + " "; // 128 bytes
    const std::string Endless(5000, '9');
    const struct
    {
        TNumericEdit* Edit;
        wxString Text;
    } Cases[] = {
        {Int, "abc"},
        {Int, "1.5"},
        {Int, "12 "},
        {Int, ""},
        {Int, "99999999999999999999"}, // beyond 64 bits
        {Float, "abc"},
        {Float, "3,5"},
        {Float, ""},
        {Float, "1e300"}, // times the scale: beyond 64 bits
        {Float, "nan"},
        {Float, "-inf"},
        {Frequency, "abc"},
        {Frequency, "7 MHz x"},
        {Frequency, "7 Hzz"},
        {Frequency, "1e13 GHz"},
        {Frequency, "-1e13 GHz"},
        {Frequency, "inf"},
        {Frequency, "nan MHz"},
        {Frequency, TooLong},
        {Frequency, Endless},
        {Frequency, wxString("7 MHz") + wxUniChar(0xD800)}, // no narrow form
        {Frequency, wxString("7") + wxUniChar(0) + "x"},
    };
    for (const auto& Case : Cases)
    {
        int64_t Value = 0;
        // Only the first 40 characters go into the failure message, so the 5000-digit case cannot
        // flood the output.
        EXPECT_FALSE(Case.Edit->ParseValue(Case.Text, Value))
            << '"' << Case.Text.Left(40) << "\" (length " << Case.Text.length() << ")";
    }
}

TEST_F(NumericEdit, ValuesShowAsText)
{
    EXPECT_EQ((new TIntEdit(m_panel, 1, -50, -140, 0))->GetValue(), "-50");
    EXPECT_EQ((new TIntEdit(m_panel, 1, INT64_MIN, INT64_MIN, 0))->GetValue(),
              "-9223372036854775808");
    // A float edit shows exactly its number of decimals: -35 tenths is "-3.5", 0 is "0.0", and 5
    // hundredths is "0.05".
    EXPECT_EQ((new TFloatEdit(m_panel, 2, -35, -99, 0, 1))->GetValue(), "-3.5");
    EXPECT_EQ((new TFloatEdit(m_panel, 2, 0, -99, 0, 1))->GetValue(), "0.0");
    EXPECT_EQ((new TFloatEdit(m_panel, 2, 5, 0, 100, 2))->GetValue(), "0.05");

    TFrequencyEdit* Edit = MakeFrequencyEdit(7050000);
    // Each unit shows enough decimals to keep whole hertz (3 for kHz, 6 for MHz, 9 for GHz); the
    // unknown unit 7 shows an empty text.
    const struct
    {
        int Unit;
        const char* Text;
    } Units[] = {
        {TFrequencyEdit::UNIT_HZ, "7050000 Hz"},
        {TFrequencyEdit::UNIT_KHZ, "7050.000 kHz"},
        {TFrequencyEdit::UNIT_MHZ, "7.050000 MHz"},
        {TFrequencyEdit::UNIT_GHZ, "0.007050000 GHz"},
        {7, ""},
    };
    EXPECT_EQ(Edit->GetValue(), "7.050000 MHz"); // the default unit
    for (const auto& Unit : Units)
    {
        Edit->SetUnit(Unit.Unit);
        EXPECT_EQ(Edit->GetValue(), Unit.Text) << "unit " << Unit.Unit;
    }
    EXPECT_TRUE(m_panel->Records.empty()) << "a unit changes no value";

    // The current unit again leaves even a typed text alone.
    Edit->SetUnit(TFrequencyEdit::UNIT_MHZ);
    // ChangeValue puts a text in place without committing it, so the repeated SetUnit below can
    // show whether setting the same unit reformats the text.
    Edit->ChangeValue("typed");
    Edit->SetUnit(TFrequencyEdit::UNIT_MHZ);
    EXPECT_EQ(Edit->GetValue(), "typed");
}

TEST_F(NumericEdit, SetNumericValueClampsAndSendsOneEventPerChange)
{
    // The initial value is taken as it is, without an event.
    TIntEdit* Edit = new TIntEdit(m_panel, 6007, 500, 0, 100);
    EXPECT_EQ(Edit->GetNumericValue(), 500);
    EXPECT_EQ(Edit->GetValue(), "500");
    EXPECT_TRUE(m_panel->Records.empty());

    // A handler that sets the same value again ends there.
    m_panel->OnEdit = [&](wxNotifyEvent&) { Edit->SetNumericValue(Edit->GetNumericValue()); };
    // The handler sets 7 again while 7 is already held. That inner call sends nothing, so the
    // event chain stops at one record.
    Edit->SetNumericValue(7);
    ASSERT_EQ(m_panel->Records.size(), 1u);
    EXPECT_EQ(m_panel->Records[0].Type, EVT_NUMERIC_EDIT_CHANGED);
    EXPECT_EQ(m_panel->Records[0].Id, 6007);
    // The event carries no object, so handlers tell edits apart by Id only.
    EXPECT_EQ(m_panel->Records[0].Object, nullptr);
    EXPECT_EQ(Edit->GetValue(), "7");

    Edit->SetNumericValue(7);
    EXPECT_EQ(m_panel->Records.size(), 1u);
    // 1000 clamps to 100 and -5 clamps to 0; each is a change and adds a record. INT64_MIN then
    // clamps to the 0 already held and adds none, which leaves 3 records.
    Edit->SetNumericValue(1000);
    EXPECT_EQ(Edit->GetNumericValue(), 100);
    Edit->SetNumericValue(-5);
    EXPECT_EQ(Edit->GetNumericValue(), 0);
    Edit->SetNumericValue(INT64_MIN);
    EXPECT_EQ(m_panel->Records.size(), 3u);
}

// The editing cycle through the X server: focus, typing, Enter, Escape, Tab.
TEST_F(NumericEdit, EnterTakesTheTextAndHandsTheFocusToThePanel)
{
    TFrequencyEdit* Edit = MakeFrequencyEdit();
    ASSERT_TRUE(GiveFocus(Edit));
    long From = -1;
    long To = -1;
    Edit->GetSelection(&From, &To);
    EXPECT_EQ(From, 0);
    // The selection must run from 0 to the full text length.
    EXPECT_EQ(To, static_cast<long>(Edit->GetValue().length())) << "focus selects all";

    TypeText("7.1");
    EXPECT_EQ(Edit->GetValue(), "7.1");
    EXPECT_TRUE(m_panel->Records.empty()) << "typing alone takes nothing";
    PressKey(WXK_RETURN);
    // The bare "7.1" is read as hertz and rounds up to 8, then is shown again in MHz.
    EXPECT_EQ(Edit->GetNumericValue(), 8);
    EXPECT_EQ(Edit->GetValue(), "0.000008 MHz");
    EXPECT_EQ(m_panel->Records.size(), 1u);
    EXPECT_EQ(wxWindow::FindFocus(), m_panel);
    TypeText("9");
    // Once Enter has moved the focus to the panel, typing no longer reaches the edit.
    EXPECT_EQ(Edit->GetValue(), "0.000008 MHz") << "keys no longer reach the edit";
}

TEST_F(NumericEdit, NumpadEnterTakesTheText)
{
    TIntEdit* Edit = new TIntEdit(m_panel, 6010, 0, 0, 100, wxPoint(10, 10), wxSize(60, 28));
    ASSERT_TRUE(GiveFocus(Edit));
    TypeText("42");
    // The numpad Enter key-down is sent straight to the edit instead of being pressed through the
    // X server.
    SendKeyDown(Edit, WXK_NUMPAD_ENTER);
    EXPECT_EQ(Edit->GetNumericValue(), 42);
    EXPECT_EQ(m_panel->Records.size(), 1u);
    EXPECT_EQ(wxWindow::FindFocus(), m_panel);
}

TEST_F(NumericEdit, RejectedOrEscapedTextShowsTheValueAgain)
{
    TFloatEdit* Edit =
        new TFloatEdit(m_panel, 6014, -35, -99, 0, 1, wxPoint(10, 10), wxSize(60, 28));
    ASSERT_TRUE(GiveFocus(Edit));
    TypeText("3,5");
    // "3,5" does not parse, so Enter puts back the held -3.5 and sends nothing.
    PressKey(WXK_RETURN);
    EXPECT_EQ(Edit->GetValue(), "-3.5");

    // Focus is given again because the Enter above may have moved it away from the edit.
    ASSERT_TRUE(GiveFocus(Edit));
    TypeText("-1.2");
    PressKey(WXK_ESCAPE);
    EXPECT_EQ(Edit->GetValue(), "-3.5");
    EXPECT_EQ(Edit->GetNumericValue(), -35);
    EXPECT_EQ(wxWindow::FindFocus(), m_panel);
    // Neither the rejected text nor the escaped one changed the value, so no record exists.
    EXPECT_TRUE(m_panel->Records.empty());
}

TEST_F(NumericEdit, TypedTextThatChangesNothingGivesWayToTheHeldValue)
{
    // 500 into an edit already at its top of 100, and another spelling of the
    // frequency already held: nothing is sent, and the text shows the value.
    TIntEdit* Int = new TIntEdit(m_panel, 6007, 100, 0, 100, wxPoint(10, 10), wxSize(60, 28));
    TFrequencyEdit* Frequency =
        new TFrequencyEdit(m_panel, 5999, 7050000, 0, 30000000, wxPoint(10, 50), wxSize(150, 28));
    struct TCase
    {
        TNumericEdit* Edit;
        const char* Typed;
        int Key;
        const char* Shown;
    };
    // Typing 500 clamps to the held 100 and "7.05m" equals the held 7050000, so the value does not
    // change, no event is sent, and the text is rewritten in its shown form.
    const TCase Cases[] = {{Int, "500", WXK_RETURN, "100"},
                           {Int, "500", WXK_TAB, "100"},
                           {Frequency, "7.05m", WXK_RETURN, "7.050000 MHz"}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Typed);
        const int64_t Held = Case.Edit->GetNumericValue();
        ASSERT_TRUE(GiveFocus(Case.Edit));
        TypeText(Case.Typed);
        PressKey(Case.Key);
        EXPECT_EQ(Case.Edit->GetNumericValue(), Held);
        EXPECT_EQ(Case.Edit->GetValue(), Case.Shown);
        EXPECT_TRUE(m_panel->Records.empty());
    }
}

TEST_F(NumericEdit, TabbingOutTakesTheTextAndFollowsTheTabOrder)
{
    TIntEdit* First = new TIntEdit(m_panel, 1, 0, 0, 100, wxPoint(10, 10), wxSize(60, 28));
    // Tab order follows creation order, so Tab from First lands on Second.
    TIntEdit* Second = new TIntEdit(m_panel, 2, 0, 0, 100, wxPoint(10, 50), wxSize(60, 28));
    ASSERT_TRUE(GiveFocus(First));
    TypeText("12");
    PressKey(WXK_TAB);
    EXPECT_EQ(First->GetNumericValue(), 12);
    ASSERT_EQ(m_panel->Records.size(), 1u);
    EXPECT_EQ(m_panel->Records[0].Id, 1);
    EXPECT_EQ(wxWindow::FindFocus(), Second);

    // Focus taken away by anything else takes the text the same way.
    TypeText("34");
    EXPECT_EQ(Second->GetValue(), "34");
    // TakeFocus moves the focus out of the edit by some way other than a key; losing focus commits
    // "34" just as Tab did.
    ASSERT_TRUE(TakeFocus(m_test));
    EXPECT_EQ(Second->GetNumericValue(), 34);
    EXPECT_EQ(m_panel->Records.size(), 2u);
}

// Enter and Escape hand the focus to the panel; from there the keyboard must
// still walk the controls, and the panel must not keep a place of its own in
// the tab order.
TEST_F(NumericEdit, TabWalksTheControlsAfterEnterAndAfterEscape)
{
    TIntEdit* First = new TIntEdit(m_panel, 1, 0, 0, 100, wxPoint(10, 10), wxSize(60, 28));
    TIntEdit* Second = new TIntEdit(m_panel, 2, 0, 0, 100, wxPoint(10, 50), wxSize(60, 28));
    for (int Key : {WXK_RETURN, WXK_ESCAPE})
    {
        ASSERT_TRUE(GiveFocus(Second));
        TypeText("7");
        PressKey(Key);
        ASSERT_EQ(wxWindow::FindFocus(), m_panel) << Key;
        // The order First, Second, First, Second shows that Tab cycles between the two edits and
        // never stops on the panel.
        for (TIntEdit* Next : {First, Second, First, Second})
        {
            PressKey(WXK_TAB);
            // Focus changes arrive through the X server, so the test pumps events until the focus
            // matches instead of checking at once.
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == Next; }))
                << "key " << Key << ": Tab should reach edit " << Next->GetId() << ", focus is on "
                << (wxWindow::FindFocus() == m_panel ? "the panel" : "another window");
        }
    }
    // Only the Enter round committed 7; the Escape round typed 7 again and threw it away.
    EXPECT_EQ(Second->GetNumericValue(), 7);
}

TEST_F(NumericEdit, OverlongOrForeignTypedTextReverts)
{
    TFrequencyEdit* Edit = MakeFrequencyEdit();
    // The first text is far past the 127-byte limit, and the euro sign has no narrow form, so
    // neither text can be parsed.
    const wxString Texts[] = {
        wxString(std::string(300, '1')) + " Hz",
        wxString("7 MHz") + wxUniChar(0x20AC),
    };
    for (const wxString& Text : Texts)
    {
        ASSERT_TRUE(GiveFocus(Edit));
        Edit->ChangeValue(Text);
        PressKey(WXK_RETURN);
        // Both texts fall back to the default 15 MHz and send no event.
        EXPECT_EQ(Edit->GetValue(), "15.000000 MHz");
        EXPECT_EQ(Edit->GetNumericValue(), 15000000);
    }
    EXPECT_TRUE(m_panel->Records.empty());
}
