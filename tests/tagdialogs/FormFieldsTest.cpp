// The ten form-field dialogs, the option grid and the form wizard's element
// list and compiled form, without windows.

#include "tagdialogs/uFormFieldMarkup.h"
#include "tagdialogs/uFormFieldModels.h"
#include "tagdialogs/uFormWizModel.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

using K = TFormFieldKind;

// Selection in, the values the dialog shows, and the tag OK builds from them
// (after the optional edit).
TEST(FormFieldDialogs, SelectionToBoxesToTag) {
  // The built tags are compared byte for byte, so doubled blanks and a blank before the closing
  // bracket belong to the expectation. For example, the ticked check box named agree comes back in
  // capitals, with quoted values and two blanks before NAME and VALUE.
  struct Case {
    const char* name;
    K kind;
    const char* selection;
    const char* shownName;
    const char* shownValue;
    bool shownChecked;
    // Runs between reading and building, as typing in the boxes would; null stands for pressing OK
    // with nothing changed. Being a plain function pointer, it takes only lambdas without
    // captures.
    void (*edit)(TFormFieldValues&);
    const char* built;
  } cases[] = {
      {"empty text box", K::Text, "", "", "", false, nullptr, "<INPUT TYPE=\"text\" NAME=\"\" >"},
      {"empty hidden", K::Hidden, "", "", "", false, nullptr, "<INPUT TYPE=\"hidden\" NAME=\"\">"},
      {"empty image", K::Image, "", "", "", false, nullptr, "<INPUT TYPE=\"image\" SRC=\"\">"},
      {"empty list", K::List, "", "", "", false, nullptr, "<SELECT NAME=\"\" ></SELECT>"},
      {"empty reset", K::Reset, "", "", "", false, nullptr, "<INPUT TYPE=\"reset\">"},
      {"text box reads size and MAXLENGTH by name", K::Text,
       "<INPUT TYPE=\"text\" NAME=\"a\" SIZE=\"10\" MAXLENGTH=\"20\">", "a", "", false, nullptr,
       "<INPUT TYPE=\"text\" NAME=\"a\" SIZE=\"10\" MAXLENGTH=\"20\" >"},
      {"password keeps its order", K::Password, "<input type=password maxlength=12 size=8 name=pw>", "pw", "", false,
       nullptr, "<INPUT TYPE=\"password\" NAME=\"pw\" SIZE=\"8\" MAXLENGTH=\"12\">"},
      {"LENGTH is not MAXLENGTH", K::Text, "<INPUT NAME=\"x\" LENGTH=\"5\">", "x", "", false, nullptr,
       "<INPUT TYPE=\"text\" NAME=\"x\" >"},
      {"check box ticked by CHECKED", K::CheckBox, "<input type=checkbox name=agree value=yes checked>", "agree", "yes",
       true, nullptr, "<INPUT TYPE=\"checkbox\"  NAME=\"agree\"  VALUE=\"yes\" CHECKED>"},
      {"unchecked in a value ticks nothing", K::CheckBox, "<input type=checkbox name=c value=\"unchecked\">", "c",
       "unchecked", false, nullptr, "<INPUT TYPE=\"checkbox\"  NAME=\"c\"  VALUE=\"unchecked\" >"},
      {"plain text with checked ticks nothing", K::Radio, "leave it unchecked", "", "", false, nullptr,
       "<INPUT TYPE=\"radio\"  NAME=\"\" >"},
      {"radio with CHECKED", K::Radio, "<INPUT TYPE=\"radio\" NAME=\"size\" VALUE=\"L\" CHECKED>", "size", "L", true,
       nullptr, "<INPUT TYPE=\"radio\"  NAME=\"size\"  VALUE=\"L\" CHECKED>"},
      {"any INPUT serves every INPUT dialog", K::Submit, "<INPUT TYPE=\"text\" NAME=\"go\" VALUE=\"Send\">", "go", "Send",
       false, nullptr, "<INPUT TYPE=\"submit\" NAME=\"go\" VALUE=\"Send\">"},
      {"image keeps the case of its file", K::Image, "<input type=image name=go src=\"Img/Go.GIF\">", "go", "", false,
       nullptr, "<INPUT TYPE=\"image\" NAME=\"go\" SRC=\"Img/Go.GIF\">"},
      {"src is not read from LOWSRC", K::Image, "<input type=image lowsrc=\"a_sm.jpg\" src=\"a.gif\">", "", "", false,
       nullptr, "<INPUT TYPE=\"image\" SRC=\"a.gif\">"},
      {"a double quote in a value round-trips", K::Hidden, "<INPUT TYPE=\"hidden\" NAME=\"q\" VALUE=\"say &quot;hi&quot;\">",
       "q", "say \"hi\"", false, nullptr, "<INPUT TYPE=\"hidden\" NAME=\"q\" VALUE=\"say &quot;hi&quot;\">"},
      {"a typed double quote is escaped", K::Text, "", "", "", false,
       [](TFormFieldValues& v) { v.Name = "n"; v.Value = "6\" tall"; },
       "<INPUT TYPE=\"text\" NAME=\"n\" VALUE=\"6&quot; tall\">"},
      {"a value of one blank counts", K::Hidden, "", "", "", false, [](TFormFieldValues& v) { v.Value = " "; },
       "<INPUT TYPE=\"hidden\" NAME=\"\" VALUE=\" \">"},
      {"a tag spread over lines is joined", K::Text, "<INPUT\r\nNAME=\"a\"\r\nSIZE=\"4\">", "a", "", false, nullptr,
       "<INPUT TYPE=\"text\" NAME=\"a\" SIZE=\"4\" >"},
      {"an unterminated tag is read to the end", K::Hidden, "<INPUT TYPE=hidden NAME=\"id\" VALUE=\"7\"", "id", "7",
       false, nullptr, "<INPUT TYPE=\"hidden\" NAME=\"id\" VALUE=\"7\">"},
      {"a text area keeps its line breaks", K::TextArea,
       "<textarea name=msg rows=4 cols=40>Line one\r\nLine two</textarea>", "msg", "Line one\r\nLine two", false,
       nullptr, "<TEXTAREA  NAME=\"msg\"  ROWS=\"4\"  COLS=\"40\" >Line one\r\nLine two</TEXTAREA>"},
      {"a text area's end tag in its text is escaped", K::TextArea,
       "<TEXTAREA NAME=\"t\">a &lt;/TEXTAREA> b</TEXTAREA>", "t", "a </TEXTAREA> b", false, nullptr,
       "<TEXTAREA  NAME=\"t\" >a &lt;/TEXTAREA> b</TEXTAREA>"},
      {"an unterminated text area runs to the end", K::TextArea, "<TEXTAREA NAME=\"t\">open", "t", "open", false,
       nullptr, "<TEXTAREA  NAME=\"t\" >open</TEXTAREA>"},
      {"a text area dialog over an INPUT reads nothing", K::TextArea, "<INPUT NAME=\"a\">", "", "", false, nullptr,
       "<TEXTAREA  NAME=\"\" ></TEXTAREA>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each row, so that no value read from one selection can show up in the next.
    TFormFieldModel model(c.kind);
    model.TagText = QString::fromUtf8(c.selection);
    // Reads TagText into Values, so the selection has to be set first. Where it holds no field of
    // a fitting kind, as with "leave it unchecked", the values stay empty and the box unticked.
    model.FormActivate();
    EXPECT_EQ(model.Values.Name, QString::fromUtf8(c.shownName));
    EXPECT_EQ(model.Values.Value, QString::fromUtf8(c.shownValue));
    EXPECT_EQ(model.Values.Checked, c.shownChecked);
    if (c.edit) c.edit(model.Values);
    // Writes the new tag over the selection in TagText, from Values alone. What was not read is
    // therefore lost: LENGTH="5" is missing from the tag built for x.
    model.Build();
    EXPECT_EQ(model.TagText, QString::fromUtf8(c.built));
  }
}

TEST(FormFieldDialogs, TheTableNamesTheTenDialogs) {
  const auto& table = FormFieldTable();
  // The table has to stay in the order of the enumeration: the kind of each entry, taken as a
  // number, is its position. A kind inserted in only one of the two breaks this.
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(static_cast<size_t>(table[i].kind), i);
  EXPECT_STREQ(FormFieldInfo(K::List).caption, "Insert Select (List) Form Element");
  EXPECT_EQ(FormFieldInfo(K::Image).helpContext, 96);
}

TEST(FormFieldDialogs, SplitKeepsTheTextAroundTheFirstFieldOfTheKind) {
  // Other tags before the field are passed over, and a second INPUT is left unread in the text
  // after it. The three parts joined give the selection back unchanged.
  const TSplitField input = SplitAtFormField(K::Text, "Name: <B>x</B><INPUT NAME=\"a\"> and <INPUT NAME=\"b\">");
  EXPECT_EQ(input.before, "Name: <B>x</B>");
  EXPECT_EQ(input.field, "<INPUT NAME=\"a\">");
  EXPECT_EQ(input.after, " and <INPUT NAME=\"b\">");
  // A list runs through its end tag, which is found although it is in small letters and the start
  // tag in capitals.
  const TSplitField list = SplitAtFormField(K::List, "<P><SELECT NAME=c><OPTION>a</select></P>");
  EXPECT_EQ(list.field, "<SELECT NAME=c><OPTION>a</select>");
  EXPECT_EQ(list.after, "</P>");
  // An INPUT is no text area, so the whole selection lands in the part before the field.
  const TSplitField none = SplitAtFormField(K::TextArea, "plain <INPUT>");
  EXPECT_EQ(none.before, "plain <INPUT>");
  EXPECT_TRUE(none.field.isEmpty());
}

TEST(ListDialog, ReadsOptionsAndBuildsThemBack) {
  TFormFieldModel model(K::List);
  // Mixes the forms an option can take: with and without a value, with and without an end tag.
  // "Preselected" contains the word selected but only as text, so it must not mark its option.
  model.TagText =
      "<SELECT NAME=\"color\" SIZE=\"3\" MULTIPLE>\r\n<OPTION VALUE=\"R\" SELECTED>Red\r\n<OPTION>Preselected\r\n"
      "<option value=\"B\">Blue</option>\r\n<OPTION VALUE=\"y\">Yellow\r\n<OPTION>Grey</SELECT>";
  model.FormActivate();
  EXPECT_EQ(model.Values.Name, "color");
  EXPECT_EQ(model.Values.Size, "3");
  EXPECT_TRUE(model.Values.Multiple);
  // An option without VALUE gets an empty value, not a copy of its text. Line breaks and the end
  // tag after an option do not become part of the text.
  const QList<TListOptions> expected = {
      {"R", "Red", true}, {"", "Preselected", false}, {"B", "Blue", false}, {"y", "Yellow", false}, {"", "Grey", false}};
  EXPECT_EQ(model.Values.Options, expected);

  // Five options fill five rows of a three-row grid; OK writes them all.
  TOptionGrid grid;
  grid.Show(model.Values.Options);
  EXPECT_EQ(grid.RowCount(), 5);
  model.Values.Options = grid.Options();
  model.Build();
  // The tag is written in the builder's own form: MULTIPLE now precedes SIZE, the end tag of Blue
  // is gone, and the last option stands directly against the end of the list.
  EXPECT_EQ(model.TagText,
            "<SELECT NAME=\"color\"  MULTIPLE SIZE=\"3\">\r\n<OPTION VALUE=\"R\" SELECTED>Red\r\n<OPTION>Preselected"
            "\r\n<OPTION VALUE=\"B\">Blue\r\n<OPTION VALUE=\"y\">Yellow\r\n<OPTION>Grey</SELECT>");

  // MULTIPLE is read from the SELECT tag only.
  EXPECT_FALSE(ReadFormField(K::List, "<SELECT NAME=a><OPTION>multiple</SELECT>").Multiple);
  // An unterminated list keeps its options to the end of the selection.
  EXPECT_EQ(ReadFormField(K::List, "<SELECT NAME=a><OPTION VALUE=1>One<OPTION>Two").Options,
            (QList<TListOptions>{{"1", "One", false}, {"", "Two", false}}));
}

TEST(ListDialog, GridRules) {
  // In the mark column a lone y in either case becomes "Selected", and the full word is kept.
  // Other entries, even "yes", leave the cell empty, which is also how a mark is taken off.
  struct Typed {
    const char* before;
    const char* typed;
    const char* after;
  } marks[] = {{"", "Y", "Selected"}, {"", "y", "Selected"}, {"", "yes", ""}, {"Selected", "Selected", "Selected"},
               {"Selected", "n", ""},  {"", "x", ""}};
  for (const Typed& t : marks) {
    TOptionGrid grid(1);
    // The starting state goes through the same rule as typing, so it can only be empty or
    // "Selected".
    grid.SetCell(0, 2, t.before);
    grid.SetCell(0, 2, t.typed);
    EXPECT_EQ(grid.Cell(0, 2), t.after) << t.typed;
  }
  TOptionGrid grid;
  grid.SetCell(0, 1, "y");  // only the third column knows the mark
  EXPECT_EQ(grid.Cell(0, 1), "y");

  // A blank row is dropped even when marked; values keep their blanks.
  grid.SetCell(0, 0, " r ");
  grid.SetCell(1, 0, "  ");
  grid.SetCell(1, 2, "Y");
  grid.SetCell(2, 1, "Green");
  // The text "y" of the first option is the one typed into the second column above. Row 1 held two
  // blanks and a mark, which do not make an option.
  EXPECT_EQ(grid.Options(), (QList<TListOptions>{{" r ", "y", false}, {"", "Green", false}}));

  // Rows come off from the end, never the last one.
  EXPECT_TRUE(grid.RemoveRow());
  EXPECT_TRUE(grid.RemoveRow());
  EXPECT_FALSE(grid.RemoveRow());
  EXPECT_EQ(grid.RowCount(), 1);
  grid.AddRow();
  EXPECT_EQ(grid.RowCount(), 2);
}

// ---------------------------------------------------------------------------
// The form wizard's compiled form

template <typename T>
T& Add(TElementList& list) {
  // The list holds pointers, so a returned reference still points to its element after later
  // additions. The cast is sound because the last element was made as a T one line earlier.
  list.push_back(std::make_unique<T>());
  return static_cast<T&>(*list.back());
}

TEST(FormWizardCompile, ThePartsExampleByteForByte) {
  TElementList list;
  auto& who = Add<TCTextBox>(list);
  who.Name = "who";
  who.Size = "30";
  Add<TCSubmitButton>(list).Value = "Send";
  TFormDestination url;
  // Selects the route with Action and Method; a destination left as created takes the e-mail
  // route, as the next test shows.
  url.email = false;
  url.Action = "/cgi-bin/reply";
  url.Method = "POST";
  EXPECT_EQ(CompileHTML(list, url),
            "<FORM  ACTION=\"/cgi-bin/reply\" METHOD=\"POST\">\r\n\t<INPUT TYPE=\"text\" NAME=\"who\" SIZE=\"30\" >"
            "\r\n\t<INPUT TYPE=\"submit\" VALUE=\"Send\">\r\n</FORM>");
}

TEST(FormWizardCompile, RoutesAndElementTemplates) {
  // MAILTO: is put in front unless the address already starts with it in some mix of cases, and
  // then the typed case is kept. Thus "list" gains the prefix, "MailTo:list" stays as it is, and
  // an empty address leaves the bare prefix.
  struct Route {
    const char* address;
    const char* tag;
  } routes[] = {{"list", "<FORM  METHOD=\"POST\" ACTION=\"MAILTO:list\">"},
                {"MAILTO:list", "<FORM  METHOD=\"POST\" ACTION=\"MAILTO:list\">"},
                {"mailto:list", "<FORM  METHOD=\"POST\" ACTION=\"mailto:list\">"},
                {"MailTo:list", "<FORM  METHOD=\"POST\" ACTION=\"MailTo:list\">"},
                {"", "<FORM  METHOD=\"POST\" ACTION=\"MAILTO:\">"}};
  for (const Route& r : routes) {
    TFormDestination email;
    email.EmailAddress = r.address;
    // A form without elements still gets its end tag on a line of its own.
    EXPECT_EQ(CompileHTML({}, email), QString::fromUtf8(r.tag) + "\r\n</FORM>") << r.address;
  }
  TFormDestination empty;
  empty.email = false;
  // With method and action both empty neither attribute is written, but the blank after FORM
  // remains.
  empty.Method.clear();
  EXPECT_EQ(CreateFormProperties(empty), "<FORM >");

  TElementList list;
  // The wizard leaves out an empty NAME, here and for the hidden box, whereas the hidden field's
  // own dialog writes NAME="".
  Add<TCPassword>(list);
  Add<TCHidden>(list).Value = "7";
  auto& area = Add<TCTextArea>(list);
  area.Name = "msg";
  area.Value = "one\r\ntwo";
  Add<TCListBox>(list).Name = "color";
  auto& options = Add<TCListBox>(list);
  options.Name = "c";
  // The first option has neither value, text nor mark and is dropped. The last has only a mark and
  // is kept as a bare OPTION SELECTED, unlike in the grid, where a marked blank row is dropped.
  options.Options = {{"", "", false}, {"r", "Red", true}, {"", "", true}};
  EXPECT_EQ(CompileHTML(list, empty),
            "<FORM >\r\n\t<INPUT TYPE=\"password\">\r\n\t<INPUT TYPE=\"hidden\" VALUE=\"7\">"
            "\r\n\t<TEXTAREA  NAME=\"msg\" >one\r\ntwo</TEXTAREA>\r\n\t<SELECT NAME=\"color\" ></SELECT>"
            "\r\n\t<SELECT NAME=\"c\" >\r\n\t<OPTION VALUE=\"r\" SELECTED>Red\r\n\t<OPTION SELECTED></SELECT>\r\n</FORM>");
}

// ---------------------------------------------------------------------------
// The element list

TEST(FormWizardElements, AddEditReselectMoveDelete) {
  TFormElementListModel model;
  EXPECT_EQ(model.Current(), -1);
  // Adding makes the new element current, and Load and Edit then work on the current one.
  model.Add(K::Text);
  TFormFieldValues values = model.Load();
  values.Name = "who";
  model.Edit(values);
  model.Add(K::Submit);
  EXPECT_EQ(model.Current(), 1);
  // The name stayed with the text box and did not carry over to the new button.
  EXPECT_TRUE(model.Load().Name.isEmpty());
  model.Add(K::Hidden);
  EXPECT_EQ(model.Captions(), (QStringList{"TextBox", "Submit Button", "Hidden Box"}));

  ASSERT_TRUE(model.Select(0));
  EXPECT_EQ(model.Load().Name, "who");
  ASSERT_TRUE(model.Select(99));  // below the last item: the last one
  EXPECT_EQ(model.Current(), 2);

  // The third element dragged onto the first goes to the top and stays current.
  ASSERT_TRUE(model.MoveCurrentTo(0));
  EXPECT_EQ(model.Current(), 0);
  EXPECT_EQ(model.Captions(), (QStringList{"Hidden Box", "TextBox", "Submit Button"}));
  // Three elements have positions 0 to 2. Unlike Select, a move past the end is refused and not
  // taken as the last position.
  EXPECT_FALSE(model.MoveCurrentTo(3));
  TFormDestination url;
  url.email = false;
  url.Method.clear();
  // The compiled form follows the order after the move.
  EXPECT_TRUE(CompileHTML(model.Elements(), url).startsWith("<FORM >\r\n\t<INPUT TYPE=\"hidden\">"));

  // Deleting the first of three leaves two, and the last of them, at 1, becomes current, not the
  // one that moved up to 0.
  ASSERT_TRUE(model.DeleteCurrent());
  EXPECT_EQ(model.Current(), 1);  // the last element
  model.DeleteCurrent();
  model.DeleteCurrent();
  EXPECT_EQ(model.Current(), -1);
  EXPECT_FALSE(model.DeleteCurrent());
  model.Edit(values);  // nothing current: nothing written
  EXPECT_EQ(model.Count(), 0);
}

// All list elements are edited through one grid, so each must keep its own options while another
// is shown.
TEST(FormWizardElements, ListOptionsKeptAcrossTheSharedGrid) {
  TFormElementListModel model;
  model.Add(K::List);
  model.Load();
  for (int row = 0; row < 4; ++row) {
    // The grid may have fewer than four rows, and a cell needs its row to exist before it is set.
    if (row >= model.Grid().RowCount()) model.AddGridRow();
    model.SetGridCell(row, 1, QStringLiteral("opt%1").arg(row + 1));
  }
  model.Add(K::List);
  model.Load();
  // Shrinking the grid while the second list is current must not cost the first list its options.
  model.RemoveGridRow();
  model.RemoveGridRow();
  model.RemoveGridRow();
  EXPECT_EQ(model.Grid().RowCount(), 1);

  model.Select(0);
  // Load fills the grid from the selected element, which brings the four rows back.
  model.Load();
  ASSERT_EQ(model.Grid().RowCount(), 4);
  model.SetGridCell(3, 2, "y");  // "y" then Finish
  // The reference shows later changes as long as this element is not deleted. It sees the mark at
  // once, since a cell change is written to the element without a further call.
  const auto& first = static_cast<const TCListBox&>(*model.Elements()[0]);
  ASSERT_EQ(first.Options.size(), 4);
  EXPECT_TRUE(first.Options[3].Selected);
  TFormDestination email;
  email.EmailAddress = "a@b";
  // The option opt4 is the last one, so the end tag follows it without a line break.
  EXPECT_TRUE(CompileHTML(model.Elements(), email).contains("<OPTION SELECTED>opt4</SELECT>"));

  // Removing a row rebuilds the options, so a removed option is not compiled.
  model.RemoveGridRow();
  EXPECT_EQ(first.Options.size(), 3);
  // An element edit leaves the options to the grid.
  TFormFieldValues values = model.Load();
  // The options are emptied in the passed values, yet Edit must leave the three in the element
  // alone.
  values.Options.clear();
  values.Name = "n";
  model.Edit(values);
  EXPECT_EQ(first.Options.size(), 3);
}

}  // namespace
