// The tagdlg tool over a page with a form: form fields edited in place, a
// form built through the wizard on both routes and a frame set with a split
// row.

#include "TagDlgPage.h"

namespace {

class FormDialogsTool : public TagDlgPage {
 protected:
  QString PageName() const override { return QStringLiteral("form.html"); }

  // The page after the tool ran the arguments.
  QString Page(const QStringList& arguments) {
    // A non-zero exit prints the tool's errors. EXPECT is used because gtest's ASSERT macros need
    // a void function, so the output is returned and compared even after a failed run.
    EXPECT_EQ(Run(arguments), 0) << errors.toStdString();
    return output;
  }
};

const char* const kInput = "<INPUT TYPE=\"text\" NAME=\"who\" SIZE=\"10\">";
const char* const kSelect = "<SELECT NAME=\"color\">\r\n<OPTION VALUE=\"r\">Red\r\n<OPTION>Green\r\n</SELECT>";

TEST_F(FormDialogsTool, EditsSelectedFieldsInPlace) {
  // The selection takes in text on both sides of the field, yet only the tag may change. The
  // expected tag has no blank before its bracket, unlike the one Build gives a text box in
  // FormFieldsTest.cpp.
  EXPECT_EQ(Page({"--select", "Name: <INPUT TYPE=\"text\" NAME=\"who\" SIZE=\"10\"></P>", "InsertFormTextField", "--set",
                  "editlength=40", "--click", "btnOk"}),
            Changed(kInput, "<INPUT TYPE=\"text\" NAME=\"who\" SIZE=\"10\" MAXLENGTH=\"40\">"));
  // The selection has bare line feeds while the page has CRLF, and the field must still be found.
  // "2,3=y" counts from one: row 2 is Green, column 3 its mark. The break before the end tag goes.
  EXPECT_EQ(Page({"--select", QString(kSelect).replace("\r\n", "\n"), "InsertFormList", "--set", "strOptions=2,3=y",
                  "--set", "chkMultiple=1", "--click", "btnOk"}),
            Changed(kSelect, "<SELECT NAME=\"color\" MULTIPLE>\r\n<OPTION VALUE=\"r\">Red\r\n<OPTION SELECTED>Green</SELECT>"));
  // Cancel leaves the page as it was.
  EXPECT_EQ(Page({"--select", kInput, "InsertFormCheckBox"}), fixture_);
  // With no field in the selection the text stays and the new tag follows it.
  EXPECT_EQ(Page({"--select", "Form here", "InsertFormHiddenField", "--set", "editName=id", "--click", "btnOk"}),
            Changed("Form here", "Form here<INPUT TYPE=\"hidden\" NAME=\"id\">"));
}

TEST_F(FormDialogsTool, BuildsFormsThroughTheWizard) {
  // Order matters: each button adds an element, and the boxes set next belong to it. The last Next
  // reaches the page that chooses the route.
  const QStringList elements = {"--select", "Form here", "ShowFormWizard", "--click", "NextButt", "--click", "btnText",
                                "--set",    "editTextName=who", "--click", "btnSubmit", "--set", "editSubmitValue=Send",
                                "--click", "NextButt"};
  const QString fields = "\r\n\t<INPUT TYPE=\"text\" NAME=\"who\" >\r\n\t<INPUT TYPE=\"submit\" VALUE=\"Send\">\r\n</FORM>";
  EXPECT_EQ(Page(elements + QStringList{"--click", "NextButt", "--set", "txtEmailAddress=me@example.org", "--click", "btnOk"}),
            Changed("Form here", "<FORM  METHOD=\"POST\" ACTION=\"MAILTO:me@example.org\">" + fields));
  // The route must be chosen before Next, which opens the page that fits it.
  EXPECT_EQ(Page(elements + QStringList{"--set", "opt_SendElseWhere=1", "--click", "NextButt", "--set", "cmbMethod=POST",
                                        "--set", "txtAction=/cgi-bin/reply", "--click", "btnOk"}),
            Changed("Form here", "<FORM  ACTION=\"/cgi-bin/reply\" METHOD=\"POST\">" + fields));
}

TEST_F(FormDialogsTool, BuildsAFrameSetWithASplitRow) {
  // Add splits the top row, and its left frame takes the first name. The frames named 1_2 and 2_1
  // are then clicked so that the boxes apply to them.
  const QString page = Page({"--caret", "<BODY>", "ShowFramesWizard", "--click", "NextButt", "--click", "NextButt",
                             "--click", "btnAdd", "--set", "txtName=nav", "--click", "frame1_2", "--set", "txtName=main",
                             "--click", "frame2_1", "--set", "txtName=foot", "--set", "cmbScrolling=No", "--set",
                             "chkResize=1", "--click", "FinishButt"});
  QString expected = Changed("<BODY>", "<FRAMESET ROWS=\"50%,50%\">\r\n\t<FRAMESET COLS=\"50%,50%\">\r\n"
                                       "\t\t<FRAME NAME=\"nav\" SRC=\"\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=AUTO NORESIZE>\r\n"
                                       "\t\t<FRAME NAME=\"main\" SRC=\"\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=AUTO NORESIZE>\r\n"
                                       "\t</FRAMESET>\r\n"
                                       "\t\t<FRAME NAME=\"foot\" SRC=\"\" MARGINHEIGHT=0 MARGINWIDTH=0 SCROLLING=NO>\r\n"
                                       "</FRAMESET>\r\n<NOFRAMES>\r\n<BODY>");
  // The wizard also changes the page after the body, so a second replacement is needed.
  expected.replace("</BODY>", "</BODY>\r\n</NOFRAMES>");
  EXPECT_EQ(page, expected);
}

}  // namespace
