#!/usr/bin/env python3
"""Writes the shipped syntax files (data/syntax/*.stx, template.stt) from the
compact tables below. The tables follow the public HTML 3.2 and 4.01
Recommendations and what the browsers of each generation added; the file
format is described in docs/syntax-files.md.

Run from the repository root: tools/syntax/make-syntax-files.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "syntax")

# Value types, as the format names them.
V, E, S, I, U, C, P, M = ("Void", "Enumerated", "String", "Integer", "URL", "Color",
                          "Proportional Integer", "Multi Integer")


def a(name, kind, desc, values=()):
    """One attribute; values are (name, description) pairs or bare names."""
    return (name, kind, desc, [v if isinstance(v, tuple) else (v, "") for v in values])


def ev(name, desc):
    return a(name, S, desc)


# ---------------------------------------------------------------- HTML 4.01
CORE = [a("ID", S, "Name of this element, unique in the document"),
        a("CLASS", S, "Style classes the element belongs to"),
        a("STYLE", S, "Style rules for this element alone"),
        a("TITLE", S, "Advisory title, often shown as a tip")]
I18N = [a("LANG", S, "Language of the content"),
        a("DIR", E, "Direction of neutral text", [("LTR", "Left to right"), ("RTL", "Right to left")])]
EVENTS = [ev("ONCLICK", "Script run when the element is clicked"),
          ev("ONDBLCLICK", "Script run on a double click"),
          ev("ONMOUSEDOWN", "Script run when a mouse button is pressed over the element"),
          ev("ONMOUSEUP", "Script run when a mouse button is released over the element"),
          ev("ONMOUSEOVER", "Script run when the pointer moves onto the element"),
          ev("ONMOUSEMOVE", "Script run when the pointer moves within the element"),
          ev("ONMOUSEOUT", "Script run when the pointer leaves the element"),
          ev("ONKEYPRESS", "Script run when a key is pressed and released"),
          ev("ONKEYDOWN", "Script run when a key is pressed"),
          ev("ONKEYUP", "Script run when a key is released")]
ATTRS = CORE + I18N + EVENTS
FOCUS = [ev("ONFOCUS", "Script run when the element gets the focus"),
         ev("ONBLUR", "Script run when the element loses the focus")]
TABINDEX = a("TABINDEX", I, "Position in the tabbing order")
ACCESSKEY = a("ACCESSKEY", S, "Key that gives the element the focus")
HALIGN = ["LEFT", "CENTER", "RIGHT", "JUSTIFY"]
IALIGN = ["TOP", "MIDDLE", "BOTTOM", "LEFT", "RIGHT"]
CELLH = [a("ALIGN", E, "Horizontal alignment of cell contents", HALIGN + ["CHAR"]),
         a("CHAR", S, "Alignment character"),
         a("CHAROFF", P, "Offset of the alignment character")]
CELLV = [a("VALIGN", E, "Vertical alignment of cell contents", ["TOP", "MIDDLE", "BOTTOM", "BASELINE"])]
SHAPE = a("SHAPE", E, "Shape of the region", [("RECT", "Rectangle"), ("CIRCLE", "Circle"),
                                              ("POLY", "Polygon"), ("DEFAULT", "The whole image")])
COORDS = a("COORDS", M, "Comma-separated coordinates of the region")
TARGET = a("TARGET", S, "Frame in which to show the target")
FRAMEATTRS = [a("LONGDESC", U, "Link to a long description"), a("NAME", S, "Name of the frame"),
              a("SRC", U, "Document shown in the frame"),
              a("FRAMEBORDER", E, "Whether the frame has a border", [("1", "Border"), ("0", "No border")]),
              a("MARGINWIDTH", I, "Left and right margin in pixels"),
              a("MARGINHEIGHT", I, "Top and bottom margin in pixels"),
              a("SCROLLING", E, "Scroll bars", ["YES", "NO", "AUTO"])]
IMGSPACE = [a("BORDER", I, "Border width in pixels"), a("HSPACE", I, "Space left and right in pixels"),
            a("VSPACE", I, "Space above and below in pixels")]
PHRASE = "Phrase element: "
FONTSTYLE = "Font style: "

REQ, OPT, NONE = "required", "optional", "none"

HTML4 = [
    ("A", REQ, "Anchor: a link, or the target of one",
     ATTRS + [a("CHARSET", S, "Character encoding of the linked resource"), a("TYPE", S, "Content type of the linked resource"),
              a("NAME", S, "Name of this anchor as a link target"), a("HREF", U, "Address of the linked resource"),
              a("HREFLANG", S, "Language of the linked resource"), TARGET,
              a("REL", S, "Relation of the linked resource to this document"),
              a("REV", S, "Relation of this document to the linked resource"), ACCESSKEY, SHAPE, COORDS, TABINDEX] + FOCUS),
    ("ABBR", REQ, PHRASE + "an abbreviation", ATTRS),
    ("ACRONYM", REQ, PHRASE + "an acronym", ATTRS),
    ("ADDRESS", REQ, "Contact information of the author", ATTRS),
    ("APPLET", REQ, "Java applet (deprecated)",
     CORE + [a("CODEBASE", U, "Base address of the applet"), a("ARCHIVE", S, "Archives to preload"),
             a("CODE", S, "Class file of the applet"), a("OBJECT", S, "Serialised applet"),
             a("ALT", S, "Text shown instead of the applet"), a("NAME", S, "Name of the applet"),
             a("WIDTH", P, "Width"), a("HEIGHT", P, "Height"), a("ALIGN", E, "Position relative to the text", IALIGN)]
     + IMGSPACE[1:]),
    ("AREA", NONE, "Region of a client-side image map",
     ATTRS + [SHAPE, COORDS, a("HREF", U, "Target of the region"), TARGET, a("NOHREF", V, "The region has no link"),
              a("ALT", S, "Short description of the region"), TABINDEX, ACCESSKEY] + FOCUS),
    ("B", REQ, FONTSTYLE + "bold text", ATTRS),
    ("BASE", NONE, "Base address of the document", [a("HREF", U, "Base address for relative links"), TARGET]),
    ("BASEFONT", NONE, "Base font size (deprecated)",
     [a("ID", S, "Name of this element"), a("SIZE", I, "Base font size, 1 to 7"), a("COLOR", C, "Text colour"),
      a("FACE", S, "Comma-separated font names")]),
    ("BDO", REQ, "Overrides the direction of the text", CORE + I18N),
    ("BIG", REQ, FONTSTYLE + "larger text", ATTRS),
    ("BLOCKQUOTE", REQ, "Long quotation", ATTRS + [a("CITE", U, "Source of the quotation")]),
    ("BODY", OPT, "Document body",
     ATTRS + [ev("ONLOAD", "Script run when the document has loaded"), ev("ONUNLOAD", "Script run when the document is left"),
              a("BACKGROUND", U, "Background image"), a("BGCOLOR", C, "Background colour"), a("TEXT", C, "Text colour"),
              a("LINK", C, "Colour of links"), a("VLINK", C, "Colour of visited links"),
              a("ALINK", C, "Colour of links being selected")]),
    ("BR", NONE, "Forced line break",
     CORE + [a("CLEAR", E, "Continues below floating images", ["LEFT", "ALL", "RIGHT", "NONE"])]),
    ("BUTTON", REQ, "Push button",
     ATTRS + [a("NAME", S, "Name sent with the form"), a("VALUE", S, "Value sent with the form"),
              a("TYPE", E, "Kind of button", ["BUTTON", "SUBMIT", "RESET"]), a("DISABLED", V, "The button cannot be used"),
              TABINDEX, ACCESSKEY] + FOCUS),
    ("CAPTION", REQ, "Table caption", ATTRS + [a("ALIGN", E, "Position of the caption", ["TOP", "BOTTOM", "LEFT", "RIGHT"])]),
    ("CENTER", REQ, "Centred block (deprecated)", ATTRS),
    ("CITE", REQ, PHRASE + "a citation", ATTRS),
    ("CODE", REQ, PHRASE + "computer code", ATTRS),
    ("COL", NONE, "Properties of table columns",
     ATTRS + [a("SPAN", I, "Number of columns"), a("WIDTH", P, "Width of each column")] + CELLH + CELLV),
    ("COLGROUP", OPT, "Group of table columns",
     ATTRS + [a("SPAN", I, "Number of columns"), a("WIDTH", P, "Width of each column")] + CELLH + CELLV),
    ("DD", OPT, "Definition description", ATTRS),
    ("DEL", REQ, "Deleted text", ATTRS + [a("CITE", U, "Reason for the change"), a("DATETIME", S, "Date and time of the change")]),
    ("DFN", REQ, PHRASE + "the defining instance of a term", ATTRS),
    ("DIR", REQ, "Directory list (deprecated)", ATTRS + [a("COMPACT", V, "Less space between items")]),
    ("DIV", REQ, "Generic block container", ATTRS + [a("ALIGN", E, "Alignment of the contents", HALIGN)]),
    ("DL", REQ, "Definition list", ATTRS + [a("COMPACT", V, "Less space between items")]),
    ("DT", OPT, "Definition term", ATTRS),
    ("EM", REQ, PHRASE + "emphasis", ATTRS),
    ("FIELDSET", REQ, "Group of form controls", ATTRS),
    ("FONT", REQ, "Font change (deprecated)",
     CORE + I18N + [a("SIZE", I, "Font size, 1 to 7, or a change such as +1"), a("COLOR", C, "Text colour"),
                    a("FACE", S, "Comma-separated font names")]),
    ("FORM", REQ, "Interactive form",
     ATTRS + [a("ACTION", U, "Program that handles the form"),
              a("METHOD", E, "How the form is sent", [("GET", "In the address"), ("POST", "In the request body")]),
              a("ENCTYPE", S, "Content type of the sent form"), a("ACCEPT", S, "Content types the server accepts"),
              a("NAME", S, "Name of the form"), ev("ONSUBMIT", "Script run when the form is sent"),
              ev("ONRESET", "Script run when the form is reset"), TARGET,
              a("ACCEPT-CHARSET", S, "Character encodings the server accepts")]),
    ("FRAME", NONE, "One frame of a frameset", CORE + FRAMEATTRS + [a("NORESIZE", V, "The user cannot resize the frame")]),
    ("FRAMESET", REQ, "Window split into frames",
     CORE + [a("ROWS", M, "Heights of the rows"), a("COLS", M, "Widths of the columns"),
             ev("ONLOAD", "Script run when all frames have loaded"), ev("ONUNLOAD", "Script run when the frameset is left")]),
] + [("H%d" % n, REQ, "Heading, level %d" % n, ATTRS + [a("ALIGN", E, "Alignment of the heading", HALIGN)])
     for n in range(1, 7)] + [
    ("HEAD", OPT, "Document head", I18N + [a("PROFILE", U, "Meta data profile")]),
    ("HR", NONE, "Horizontal rule",
     ATTRS + [a("ALIGN", E, "Alignment of the rule", ["LEFT", "CENTER", "RIGHT"]), a("NOSHADE", V, "A solid rule"),
              a("SIZE", I, "Height in pixels"), a("WIDTH", P, "Width")]),
    ("HTML", OPT, "Document root", I18N + [a("VERSION", S, "HTML version (deprecated)")]),
    ("I", REQ, FONTSTYLE + "italic text", ATTRS),
    ("IFRAME", REQ, "Inline frame",
     CORE + FRAMEATTRS + [a("ALIGN", E, "Position relative to the text", IALIGN), a("HEIGHT", P, "Height"),
                          a("WIDTH", P, "Width")]),
    ("IMG", NONE, "Embedded image",
     ATTRS + [a("SRC", U, "Address of the image"), a("ALT", S, "Short description of the image"),
              a("LONGDESC", U, "Link to a long description"), a("NAME", S, "Name of the image for scripts"),
              a("HEIGHT", P, "Height"), a("WIDTH", P, "Width"), a("USEMAP", U, "Client-side image map"),
              a("ISMAP", V, "Server-side image map"), a("ALIGN", E, "Position relative to the text", IALIGN)] + IMGSPACE),
    ("INPUT", NONE, "Form control",
     ATTRS + [a("TYPE", E, "Kind of control", ["TEXT", "PASSWORD", "CHECKBOX", "RADIO", "SUBMIT", "RESET", "FILE",
                                                "HIDDEN", "IMAGE", "BUTTON"]),
              a("NAME", S, "Name sent with the form"), a("VALUE", S, "Initial value"),
              a("CHECKED", V, "Check box or radio button starts checked"), a("DISABLED", V, "The control cannot be used"),
              a("READONLY", V, "The text cannot be changed"), a("SIZE", I, "Width of the control"),
              a("MAXLENGTH", I, "Most characters that can be typed"), a("SRC", U, "Image of an image button"),
              a("ALT", S, "Short description"), a("USEMAP", U, "Client-side image map"), a("ISMAP", V, "Server-side image map"),
              TABINDEX, ACCESSKEY] + FOCUS +
     [ev("ONSELECT", "Script run when text is selected"), ev("ONCHANGE", "Script run when the value changed"),
      a("ACCEPT", S, "Content types a file upload accepts"), a("ALIGN", E, "Position relative to the text", IALIGN)]),
    ("INS", REQ, "Inserted text", ATTRS + [a("CITE", U, "Reason for the change"), a("DATETIME", S, "Date and time of the change")]),
    ("ISINDEX", NONE, "Single-line search prompt (deprecated)", CORE + I18N + [a("PROMPT", S, "Prompt text")]),
    ("KBD", REQ, PHRASE + "text to be typed by the user", ATTRS),
    ("LABEL", REQ, "Label of a form control",
     ATTRS + [a("FOR", S, "ID of the labelled control"), ACCESSKEY] + FOCUS),
    ("LEGEND", REQ, "Caption of a field set",
     ATTRS + [ACCESSKEY, a("ALIGN", E, "Position of the legend", ["TOP", "BOTTOM", "LEFT", "RIGHT"])]),
    ("LI", OPT, "List item", ATTRS + [a("TYPE", S, "Numbering or bullet style"), a("VALUE", I, "Number of this item")]),
    ("LINK", NONE, "Link to a related document",
     ATTRS + [a("CHARSET", S, "Character encoding of the linked resource"), a("HREF", U, "Address of the linked resource"),
              a("HREFLANG", S, "Language of the linked resource"), a("TYPE", S, "Content type of the linked resource"),
              a("REL", S, "Relation of the linked resource to this document"),
              a("REV", S, "Relation of this document to the linked resource"), a("MEDIA", S, "Media the link is meant for"),
              TARGET]),
    ("MAP", REQ, "Client-side image map", ATTRS + [a("NAME", S, "Name the image's USEMAP refers to")]),
    ("MENU", REQ, "Menu list (deprecated)", ATTRS + [a("COMPACT", V, "Less space between items")]),
    ("META", NONE, "Meta data of the document",
     I18N + [a("HTTP-EQUIV", S, "HTTP header this entry stands for"), a("NAME", S, "Name of the property"),
             a("CONTENT", S, "Value of the property"), a("SCHEME", S, "How to read the value")]),
    ("NOFRAMES", REQ, "Content shown without frames", ATTRS),
    ("NOSCRIPT", REQ, "Content shown without scripts", ATTRS),
    ("OBJECT", REQ, "Embedded object",
     ATTRS + [a("DECLARE", V, "Declare only, do not show"), a("CLASSID", U, "Implementation of the object"),
              a("CODEBASE", U, "Base address of the object"), a("DATA", U, "Data of the object"),
              a("TYPE", S, "Content type of the data"), a("CODETYPE", S, "Content type of the code"),
              a("ARCHIVE", S, "Archives to preload"), a("STANDBY", S, "Message shown while loading"),
              a("HEIGHT", P, "Height"), a("WIDTH", P, "Width"), a("USEMAP", U, "Client-side image map"),
              a("NAME", S, "Name sent with a form"), TABINDEX,
              a("ALIGN", E, "Position relative to the text", IALIGN)] + IMGSPACE),
    ("OL", REQ, "Ordered list",
     ATTRS + [a("TYPE", S, "Numbering style: 1, a, A, i or I"), a("COMPACT", V, "Less space between items"),
              a("START", I, "Number of the first item")]),
    ("OPTGROUP", REQ, "Group of options", ATTRS + [a("DISABLED", V, "The group cannot be chosen"), a("LABEL", S, "Label of the group")]),
    ("OPTION", OPT, "Choice of a selection list",
     ATTRS + [a("SELECTED", V, "Chosen at the start"), a("DISABLED", V, "Cannot be chosen"),
              a("LABEL", S, "Shorter label"), a("VALUE", S, "Value sent with the form")]),
    ("P", OPT, "Paragraph", ATTRS + [a("ALIGN", E, "Alignment of the paragraph", HALIGN)]),
    ("PARAM", NONE, "Named property of an object or applet",
     [a("ID", S, "Name of this element"), a("NAME", S, "Name of the property"), a("VALUE", S, "Value of the property"),
      a("VALUETYPE", E, "How to read the value", ["DATA", "REF", "OBJECT"]), a("TYPE", S, "Content type of a REF value")]),
    ("PRE", REQ, "Preformatted text", ATTRS + [a("WIDTH", I, "Width in characters")]),
    ("Q", REQ, "Short inline quotation", ATTRS + [a("CITE", U, "Source of the quotation")]),
    ("S", REQ, FONTSTYLE + "struck-through text (deprecated)", ATTRS),
    ("SAMP", REQ, PHRASE + "sample output", ATTRS),
    ("SCRIPT", REQ, "Script",
     [a("CHARSET", S, "Character encoding of the script file"), a("TYPE", S, "Content type of the script language"),
      a("LANGUAGE", S, "Script language (deprecated)"), a("SRC", U, "Address of the script file"),
      a("DEFER", V, "The script does not change the content"), a("EVENT", S, "Reserved"), a("FOR", S, "Reserved")]),
    ("SELECT", REQ, "Selection list",
     ATTRS + [a("NAME", S, "Name sent with the form"), a("SIZE", I, "Number of visible rows"),
              a("MULTIPLE", V, "Several options can be chosen"), a("DISABLED", V, "The list cannot be used"), TABINDEX]
     + FOCUS + [ev("ONCHANGE", "Script run when the choice changed")]),
    ("SMALL", REQ, FONTSTYLE + "smaller text", ATTRS),
    ("SPAN", REQ, "Generic inline container", ATTRS),
    ("STRIKE", REQ, FONTSTYLE + "struck-through text (deprecated)", ATTRS),
    ("STRONG", REQ, PHRASE + "strong emphasis", ATTRS),
    ("STYLE", REQ, "Style sheet",
     I18N + [a("TYPE", S, "Content type of the style language"), a("MEDIA", S, "Media the style is meant for"),
             a("TITLE", S, "Title of the style sheet")]),
    ("SUB", REQ, "Subscript", ATTRS),
    ("SUP", REQ, "Superscript", ATTRS),
    ("TABLE", REQ, "Table",
     ATTRS + [a("SUMMARY", S, "Purpose and structure, for speech output"), a("WIDTH", P, "Width of the table"),
              a("BORDER", I, "Width of the frame in pixels"),
              a("FRAME", E, "Which sides of the frame show", ["VOID", "ABOVE", "BELOW", "HSIDES", "LHS", "RHS", "VSIDES",
                                                              "BOX", "BORDER"]),
              a("RULES", E, "Rules between cells", ["NONE", "GROUPS", "ROWS", "COLS", "ALL"]),
              a("CELLSPACING", P, "Space between cells"), a("CELLPADDING", P, "Space inside cells"),
              a("ALIGN", E, "Position of the table", [("LEFT", "Left, text flows round"), ("CENTER", "Centred"),
                                                      ("RIGHT", "Right, text flows round")]),
              a("BGCOLOR", C, "Background colour"), a("DATAPAGESIZE", I, "Reserved")]),
    ("TBODY", OPT, "Table body", ATTRS + CELLH + CELLV),
] + [(name, OPT, desc,
      ATTRS + [a("ABBR", S, "Short form of the cell's content"), a("AXIS", S, "Categories of the cell"),
               a("HEADERS", S, "IDs of the header cells"),
               a("SCOPE", E, "Cells this header covers", ["ROW", "COL", "ROWGROUP", "COLGROUP"]),
               a("ROWSPAN", I, "Rows spanned"), a("COLSPAN", I, "Columns spanned")] + CELLH + CELLV +
      [a("NOWRAP", V, "No automatic line breaks"), a("BGCOLOR", C, "Background colour"),
       a("WIDTH", P, "Width"), a("HEIGHT", P, "Height")])
     for name, desc in (("TD", "Table data cell"), ("TH", "Table header cell"))] + [
    ("TEXTAREA", REQ, "Multi-line text field",
     ATTRS + [a("NAME", S, "Name sent with the form"), a("ROWS", I, "Visible rows"), a("COLS", I, "Visible columns"),
              a("DISABLED", V, "The field cannot be used"), a("READONLY", V, "The text cannot be changed"), TABINDEX,
              ACCESSKEY] + FOCUS + [ev("ONSELECT", "Script run when text is selected"),
                                    ev("ONCHANGE", "Script run when the value changed")]),
    ("TFOOT", OPT, "Table footer", ATTRS + CELLH + CELLV),
    ("THEAD", OPT, "Table header", ATTRS + CELLH + CELLV),
    ("TITLE", REQ, "Document title", I18N),
    ("TR", OPT, "Table row", ATTRS + CELLH + CELLV + [a("BGCOLOR", C, "Background colour")]),
    ("TT", REQ, FONTSTYLE + "teletype or monospaced text", ATTRS),
    ("U", REQ, FONTSTYLE + "underlined text (deprecated)", ATTRS),
    ("UL", REQ, "Unordered list",
     ATTRS + [a("TYPE", E, "Bullet style", ["DISC", "SQUARE", "CIRCLE"]), a("COMPACT", V, "Less space between items")]),
    ("VAR", REQ, PHRASE + "a variable or program argument", ATTRS),
]

COLORS = [("BLACK", "#000000"), ("SILVER", "#C0C0C0"), ("GRAY", "#808080"), ("WHITE", "#FFFFFF"),
          ("MAROON", "#800000"), ("RED", "#FF0000"), ("PURPLE", "#800080"), ("FUCHSIA", "#FF00FF"),
          ("GREEN", "#008000"), ("LIME", "#00FF00"), ("OLIVE", "#808000"), ("YELLOW", "#FFFF00"),
          ("NAVY", "#000080"), ("BLUE", "#0000FF"), ("TEAL", "#008080"), ("AQUA", "#00FFFF")]

# ---------------------------------------------------------------- HTML 3.2
# The 3.2 elements with the attributes that Recommendation gives them; no
# style, class, language or event attributes yet.
def pick(tag, names, overrides=()):
    """The HTML 4.01 definitions of some attributes of tag."""
    src = {t[0]: t for t in HTML4}[tag]
    by_name = {x[0]: x for x in src[3]}
    extra = {x[0]: x for x in overrides}
    return [extra.get(n) or by_name[n] for n in names]


def t4(tag, names=(), overrides=(), closing=None):
    src = {t[0]: t for t in HTML4}[tag]
    return (tag, closing or src[1], src[2].replace(" (deprecated)", ""), pick(tag, names, overrides))


ALIGN32 = a("ALIGN", E, "Alignment", ["LEFT", "CENTER", "RIGHT"])
HTML32 = [
    t4("A", ["NAME", "HREF", "REL", "REV", "TITLE"], [a("TITLE", S, "Advisory title")]),
    t4("ADDRESS"), t4("APPLET", ["CODEBASE", "CODE", "ALT", "NAME", "WIDTH", "HEIGHT", "ALIGN", "HSPACE", "VSPACE"]),
    t4("AREA", ["SHAPE", "COORDS", "HREF", "NOHREF", "ALT"]), t4("B"), t4("BASE", ["HREF"]),
    t4("BASEFONT", ["SIZE"]), t4("BIG"), t4("BLOCKQUOTE"),
    t4("BODY", ["BACKGROUND", "BGCOLOR", "TEXT", "LINK", "VLINK", "ALINK"]), t4("BR", ["CLEAR"]),
    t4("CAPTION", ["ALIGN"], [a("ALIGN", E, "Position of the caption", ["TOP", "BOTTOM"])]), t4("CENTER"), t4("CITE"),
    t4("CODE"), t4("DD"), t4("DFN"), t4("DIR", ["COMPACT"]), t4("DIV", ["ALIGN"], [ALIGN32]), t4("DL", ["COMPACT"]),
    t4("DT"), t4("EM"), t4("FONT", ["SIZE", "COLOR"]), t4("FORM", ["ACTION", "METHOD", "ENCTYPE"]),
] + [t4("H%d" % n, ["ALIGN"], [ALIGN32]) for n in range(1, 7)] + [
    t4("HEAD"), t4("HR", ["ALIGN", "NOSHADE", "SIZE", "WIDTH"]), t4("HTML", ["VERSION"]), t4("I"),
    t4("IMG", ["SRC", "ALT", "ALIGN", "HEIGHT", "WIDTH", "BORDER", "HSPACE", "VSPACE", "USEMAP", "ISMAP"]),
    t4("INPUT", ["TYPE", "NAME", "VALUE", "CHECKED", "SIZE", "MAXLENGTH", "SRC", "ALIGN"],
       [a("TYPE", E, "Kind of control", ["TEXT", "PASSWORD", "CHECKBOX", "RADIO", "SUBMIT", "RESET", "FILE", "HIDDEN",
                                          "IMAGE"])]),
    t4("ISINDEX", ["PROMPT"]), t4("KBD"), t4("LI", ["TYPE", "VALUE"]), t4("LINK", ["HREF", "REL", "REV", "TITLE"]),
    t4("MAP", ["NAME"]), t4("MENU", ["COMPACT"]), t4("META", ["HTTP-EQUIV", "NAME", "CONTENT"]),
    t4("OL", ["TYPE", "START", "COMPACT"]), t4("OPTION", ["SELECTED", "VALUE"]), t4("P", ["ALIGN"], [ALIGN32]),
    t4("PARAM", ["NAME", "VALUE"]), t4("PRE", ["WIDTH"]), t4("SAMP"), t4("SCRIPT"),
    t4("SELECT", ["NAME", "SIZE", "MULTIPLE"]), t4("SMALL"), t4("STRIKE"), t4("STRONG"), t4("STYLE"), t4("SUB"),
    t4("SUP"), t4("TABLE", ["ALIGN", "WIDTH", "BORDER", "CELLSPACING", "CELLPADDING"]),
    t4("TD", ["NOWRAP", "ROWSPAN", "COLSPAN", "ALIGN", "VALIGN", "WIDTH", "HEIGHT"],
       [a("ALIGN", E, "Horizontal alignment of cell contents", ["LEFT", "CENTER", "RIGHT"])]),
    t4("TEXTAREA", ["NAME", "ROWS", "COLS"]),
    t4("TH", ["NOWRAP", "ROWSPAN", "COLSPAN", "ALIGN", "VALIGN", "WIDTH", "HEIGHT"],
       [a("ALIGN", E, "Horizontal alignment of cell contents", ["LEFT", "CENTER", "RIGHT"])]),
    t4("TITLE"), t4("TR", ["ALIGN", "VALIGN"], [a("ALIGN", E, "Horizontal alignment of cell contents", ["LEFT", "CENTER", "RIGHT"])]),
    t4("TT"), t4("U"), t4("UL", ["TYPE", "COMPACT"]), t4("VAR"),
]

# ---------------------------------------------------------------- browsers
# Each generation's file holds what that browser added over the standard of
# its day; the files are merged on top of the HTML definitions.
IMG_ALIGN_NS = a("ALIGN", E, "Position relative to the text",
                 ["LEFT", "RIGHT", "TOP", "TEXTTOP", "MIDDLE", "ABSMIDDLE", "BASELINE", "BOTTOM", "ABSBOTTOM"])
NETSCAPE1 = [
    ("BLINK", REQ, "Blinking text", []),
    ("CENTER", REQ, "Centred block", []),
    ("NOBR", REQ, "Text without line breaks", []),
    ("WBR", NONE, "Place where a line may break inside NOBR", []),
    ("FONT", REQ, "Font change", [a("SIZE", I, "Font size, 1 to 7, or a change such as +1")]),
    ("BASEFONT", NONE, "Base font size", [a("SIZE", I, "Base font size, 1 to 7")]),
    ("IMG", NONE, "Embedded image", [a("WIDTH", P, "Width"), a("HEIGHT", P, "Height"), a("BORDER", I, "Border width"),
                                     a("HSPACE", I, "Space left and right"), a("VSPACE", I, "Space above and below"),
                                     IMG_ALIGN_NS]),
    ("HR", NONE, "Horizontal rule", [a("SIZE", I, "Height in pixels"), a("WIDTH", P, "Width"),
                                     a("ALIGN", E, "Alignment", ["LEFT", "CENTER", "RIGHT"]), a("NOSHADE", V, "A solid rule")]),
    ("UL", REQ, "Unordered list", [a("TYPE", E, "Bullet style", ["DISC", "CIRCLE", "SQUARE"])]),
    ("OL", REQ, "Ordered list", [a("TYPE", S, "Numbering style: 1, a, A, i or I"), a("START", I, "Number of the first item")]),
    ("LI", OPT, "List item", [a("TYPE", S, "Bullet or numbering style"), a("VALUE", I, "Number of this item")]),
    ("BR", NONE, "Line break", [a("CLEAR", E, "Continues below floating images", ["LEFT", "RIGHT", "ALL"])]),
    ("ISINDEX", NONE, "Search prompt", [a("PROMPT", S, "Prompt text")]),
]
NETSCAPE2 = [
    ("FRAMESET", REQ, "Window split into frames", [a("ROWS", M, "Heights of the rows"), a("COLS", M, "Widths of the columns")]),
    ("FRAME", NONE, "One frame of a frameset",
     [a("SRC", U, "Document shown in the frame"), a("NAME", S, "Name of the frame"), a("MARGINWIDTH", I, "Left and right margin"),
      a("MARGINHEIGHT", I, "Top and bottom margin"), a("SCROLLING", E, "Scroll bars", ["YES", "NO", "AUTO"]),
      a("NORESIZE", V, "The user cannot resize the frame")]),
    ("NOFRAMES", REQ, "Content shown without frames", []),
    ("A", REQ, "Anchor", [TARGET]),
    ("FORM", REQ, "Form", [TARGET]),
    ("BASE", NONE, "Base address", [TARGET]),
    ("FONT", REQ, "Font change", [a("COLOR", C, "Text colour")]),
    ("BODY", OPT, "Document body", [ev("ONLOAD", "Script run when the page has loaded"),
                                   ev("ONUNLOAD", "Script run when the page is left")]),
    ("IMG", NONE, "Embedded image", [a("LOWSRC", U, "Low-resolution image shown first"), a("USEMAP", U, "Client-side image map")]),
    ("MAP", REQ, "Client-side image map", [a("NAME", S, "Name the image's USEMAP refers to")]),
    ("AREA", NONE, "Region of an image map", [a("SHAPE", E, "Shape", ["RECT", "CIRCLE", "POLY"]), COORDS,
                                              a("HREF", U, "Target"), a("NOHREF", V, "No link")]),
    ("EMBED", NONE, "Plug-in content",
     [a("SRC", U, "Address of the content"), a("WIDTH", P, "Width"), a("HEIGHT", P, "Height"), a("NAME", S, "Name"),
      a("HIDDEN", E, "Whether the plug-in is hidden", ["TRUE", "FALSE"]), a("PLUGINSPAGE", U, "Where to get the plug-in")]),
    ("APPLET", REQ, "Java applet", [a("CODE", S, "Class file"), a("CODEBASE", U, "Base address"), a("WIDTH", P, "Width"),
                                    a("HEIGHT", P, "Height"), a("NAME", S, "Name")]),
    ("SCRIPT", REQ, "Script", [a("LANGUAGE", E, "Script language", ["JAVASCRIPT", "LIVESCRIPT"]), a("SRC", U, "Script file")]),
    ("TEXTAREA", REQ, "Multi-line text field", [a("WRAP", E, "Line wrapping", ["OFF", "VIRTUAL", "PHYSICAL"])]),
    ("DIV", REQ, "Block", [a("ALIGN", E, "Alignment", ["LEFT", "CENTER", "RIGHT"])]),
]
NETSCAPE3 = [
    ("FONT", REQ, "Font change", [a("FACE", S, "Comma-separated font names")]),
    ("SPACER", NONE, "White space",
     [a("TYPE", E, "Kind of space", ["HORIZONTAL", "VERTICAL", "BLOCK"]), a("SIZE", I, "Size in pixels"),
      a("WIDTH", I, "Width of a block"), a("HEIGHT", I, "Height of a block"), a("ALIGN", E, "Alignment of a block", IALIGN)]),
    ("MULTICOL", REQ, "Text in columns", [a("COLS", I, "Number of columns"), a("GUTTER", I, "Space between columns"),
                                          a("WIDTH", P, "Width of each column")]),
    ("FRAMESET", REQ, "Frameset", [a("BORDER", I, "Width of the borders"), a("FRAMEBORDER", E, "Borders", ["YES", "NO"]),
                                   a("BORDERCOLOR", C, "Colour of the borders")]),
    ("FRAME", NONE, "Frame", [a("FRAMEBORDER", E, "Borders", ["YES", "NO"]), a("BORDERCOLOR", C, "Colour of the border")]),
    ("TABLE", REQ, "Table", [a("BGCOLOR", C, "Background colour")]),
    ("TR", OPT, "Table row", [a("BGCOLOR", C, "Background colour")]),
    ("TD", OPT, "Table data cell", [a("BGCOLOR", C, "Background colour")]),
    ("TH", OPT, "Table header cell", [a("BGCOLOR", C, "Background colour")]),
    ("NOEMBED", REQ, "Content shown without plug-ins", []),
    ("AREA", NONE, "Region of an image map", [TARGET]),
    ("EMBED", NONE, "Plug-in content", [a("UNITS", E, "Units of width and height", ["PIXELS", "EN"]),
                                        a("BORDER", I, "Border width")]),
]
LAYER_ATTRS = [a("ID", S, "Name of the layer"), a("NAME", S, "Name of the layer"), a("LEFT", I, "Position from the left"),
               a("TOP", I, "Position from the top"), a("PAGEX", I, "Position from the page's left edge"),
               a("PAGEY", I, "Position from the page's top edge"), a("SRC", U, "Content of the layer"),
               a("Z-INDEX", I, "Stacking order"), a("ABOVE", S, "Layer this one lies below"),
               a("BELOW", S, "Layer this one lies above"), a("WIDTH", P, "Width"), a("HEIGHT", P, "Height"),
               a("CLIP", M, "Visible rectangle"), a("VISIBILITY", E, "Whether the layer shows", ["SHOW", "HIDE", "INHERIT"]),
               a("BGCOLOR", C, "Background colour"), a("BACKGROUND", U, "Background image"),
               ev("ONMOUSEOVER", "Script run when the pointer enters"), ev("ONMOUSEOUT", "Script run when the pointer leaves"),
               ev("ONFOCUS", "Script run on getting the focus"), ev("ONBLUR", "Script run on losing the focus"),
               ev("ONLOAD", "Script run when the layer has loaded")]
NETSCAPE4 = [
    ("LAYER", REQ, "Positioned layer", LAYER_ATTRS),
    ("ILAYER", REQ, "Inline layer", LAYER_ATTRS),
    ("NOLAYER", REQ, "Content shown without layers", []),
    ("KEYGEN", NONE, "Key pair generator of a form", [a("NAME", S, "Name sent with the form"),
                                                      a("CHALLENGE", S, "Challenge string")]),
    ("SERVER", REQ, "Server-side script", []),
    ("FONT", REQ, "Font change", [a("POINT-SIZE", I, "Size in points"), a("WEIGHT", I, "Weight, 100 to 900")]),
    ("STYLE", REQ, "Style sheet", [a("TYPE", E, "Style language", [("TEXT/CSS", "Cascading style sheets"),
                                                                   ("TEXT/JAVASCRIPT", "JavaScript style sheets")])]),
    ("SCRIPT", REQ, "Script", [a("ARCHIVE", U, "Signed script archive"), a("ID", S, "Name of the script")]),
]
IE_TABLE_COLORS = [a("BORDERCOLOR", C, "Colour of the border"), a("BORDERCOLORLIGHT", C, "Light colour of a 3-D border"),
                   a("BORDERCOLORDARK", C, "Dark colour of a 3-D border")]
IE2 = [
    ("MARQUEE", REQ, "Scrolling text",
     [a("BEHAVIOR", E, "How the text moves", ["SCROLL", "SLIDE", "ALTERNATE"]),
      a("DIRECTION", E, "Direction of the movement", ["LEFT", "RIGHT"]), a("BGCOLOR", C, "Background colour"),
      a("LOOP", I, "Number of runs, -1 for ever"), a("SCROLLAMOUNT", I, "Pixels per step"),
      a("SCROLLDELAY", I, "Milliseconds between steps"), a("HEIGHT", P, "Height"), a("WIDTH", P, "Width"),
      a("HSPACE", I, "Space left and right"), a("VSPACE", I, "Space above and below"),
      a("ALIGN", E, "Alignment of the text around it", ["TOP", "MIDDLE", "BOTTOM"])]),
    ("BGSOUND", NONE, "Background sound", [a("SRC", U, "Sound file"), a("LOOP", I, "Number of plays, -1 for ever")]),
    ("BODY", OPT, "Document body", [a("BGPROPERTIES", E, "Background behaviour", [("FIXED", "The background does not scroll")]),
                                   a("LEFTMARGIN", I, "Left margin in pixels"), a("TOPMARGIN", I, "Top margin in pixels")]),
    ("IMG", NONE, "Embedded image",
     [a("DYNSRC", U, "Video clip"), a("CONTROLS", V, "Show video controls"), a("LOOP", I, "Number of plays"),
      a("START", E, "When the video starts", ["FILEOPEN", "MOUSEOVER"])]),
    ("FONT", REQ, "Font change", [a("FACE", S, "Comma-separated font names"), a("COLOR", C, "Text colour")]),
    ("TABLE", REQ, "Table", [a("BGCOLOR", C, "Background colour")] + IE_TABLE_COLORS),
    ("TR", OPT, "Table row", [a("BGCOLOR", C, "Background colour")] + IE_TABLE_COLORS),
    ("TD", OPT, "Table data cell", [a("BGCOLOR", C, "Background colour")] + IE_TABLE_COLORS),
    ("TH", OPT, "Table header cell", [a("BGCOLOR", C, "Background colour")] + IE_TABLE_COLORS),
]
IE3 = [
    ("IFRAME", REQ, "Inline frame", [a("SRC", U, "Document shown in the frame"), a("NAME", S, "Name of the frame"),
                                     a("WIDTH", P, "Width"), a("HEIGHT", P, "Height"),
                                     a("FRAMEBORDER", E, "Border", ["0", "1"]), a("SCROLLING", E, "Scroll bars", ["YES", "NO", "AUTO"])]),
    ("FRAMESET", REQ, "Frameset", [a("FRAMESPACING", I, "Space between frames"), a("FRAMEBORDER", E, "Borders", ["0", "1"])]),
    ("FRAME", NONE, "Frame", [a("FRAMEBORDER", E, "Border", ["0", "1"])]),
    ("OBJECT", REQ, "ActiveX control or other object",
     [a("CLASSID", U, "Class of the control"), a("CODEBASE", U, "Where to get the control"), a("ID", S, "Name for scripts"),
      a("DATA", U, "Data of the object"), a("WIDTH", P, "Width"), a("HEIGHT", P, "Height")]),
    ("PARAM", NONE, "Property of an object", [a("NAME", S, "Name"), a("VALUE", S, "Value")]),
    ("EMBED", NONE, "Plug-in content", [a("SRC", U, "Address of the content"), a("WIDTH", P, "Width"), a("HEIGHT", P, "Height")]),
    ("STYLE", REQ, "Style sheet", [a("TYPE", S, "Style language")]),
    ("SCRIPT", REQ, "Script", [a("LANGUAGE", E, "Script language", ["JAVASCRIPT", "JSCRIPT", "VBSCRIPT"]),
                               a("SRC", U, "Script file")]),
    ("TABLE", REQ, "Table", [a("FRAME", E, "Which sides of the frame show", ["VOID", "ABOVE", "BELOW", "HSIDES", "LHS", "RHS",
                                                                            "VSIDES", "BOX", "BORDER"]),
                             a("RULES", E, "Rules between cells", ["NONE", "GROUPS", "ROWS", "COLS", "ALL"]),
                             a("BACKGROUND", U, "Background image")]),
    ("COL", NONE, "Table columns", [a("SPAN", I, "Number of columns"), a("ALIGN", E, "Alignment", ["LEFT", "CENTER", "RIGHT"])]),
    ("COLGROUP", OPT, "Group of columns", [a("SPAN", I, "Number of columns")]),
    ("THEAD", OPT, "Table header", []), ("TBODY", OPT, "Table body", []), ("TFOOT", OPT, "Table footer", []),
    ("SPAN", REQ, "Inline container", [a("STYLE", S, "Style rules"), a("CLASS", S, "Style classes")]),
    ("DIV", REQ, "Block", [a("STYLE", S, "Style rules"), a("CLASS", S, "Style classes")]),
    ("STRIKE", REQ, "Struck-through text", []), ("S", REQ, "Struck-through text", []), ("U", REQ, "Underlined text", []),
    ("A", REQ, "Anchor", [a("TITLE", S, "Advisory title"), TARGET]),
]
JAVASCRIPT = [
    ("A", REQ, "Anchor", [ev("ONCLICK", "JavaScript run when the link is clicked"),
                          ev("ONMOUSEOVER", "JavaScript run when the pointer enters the link"),
                          ev("ONMOUSEOUT", "JavaScript run when the pointer leaves the link")]),
    ("AREA", NONE, "Region of an image map", [ev("ONMOUSEOVER", "JavaScript run when the pointer enters the region"),
                                              ev("ONMOUSEOUT", "JavaScript run when the pointer leaves the region")]),
    ("BODY", OPT, "Document body", [ev("ONLOAD", "JavaScript run when the page has loaded"),
                                   ev("ONUNLOAD", "JavaScript run when the page is left"),
                                   ev("ONFOCUS", "JavaScript run when the window gets the focus"),
                                   ev("ONBLUR", "JavaScript run when the window loses the focus")]),
    ("FORM", REQ, "Form", [ev("ONSUBMIT", "JavaScript run before the form is sent"),
                           ev("ONRESET", "JavaScript run when the form is reset")]),
    ("FRAMESET", REQ, "Frameset", [ev("ONLOAD", "JavaScript run when all frames have loaded"),
                                   ev("ONUNLOAD", "JavaScript run when the frameset is left")]),
    ("IMG", NONE, "Image", [ev("ONLOAD", "JavaScript run when the image has loaded"),
                            ev("ONERROR", "JavaScript run when the image cannot be loaded"),
                            ev("ONABORT", "JavaScript run when loading the image is stopped")]),
    ("INPUT", NONE, "Form control", [ev("ONCLICK", "JavaScript run when the control is clicked"),
                                     ev("ONCHANGE", "JavaScript run when the value changed"),
                                     ev("ONFOCUS", "JavaScript run when the control gets the focus"),
                                     ev("ONBLUR", "JavaScript run when the control loses the focus"),
                                     ev("ONSELECT", "JavaScript run when text is selected")]),
    ("SELECT", REQ, "Selection list", [ev("ONCHANGE", "JavaScript run when the choice changed"),
                                       ev("ONFOCUS", "JavaScript run when the list gets the focus"),
                                       ev("ONBLUR", "JavaScript run when the list loses the focus")]),
    ("TEXTAREA", REQ, "Text field", [ev("ONCHANGE", "JavaScript run when the text changed"),
                                     ev("ONFOCUS", "JavaScript run when the field gets the focus"),
                                     ev("ONBLUR", "JavaScript run when the field loses the focus"),
                                     ev("ONSELECT", "JavaScript run when text is selected")]),
    ("SCRIPT", REQ, "Script", [a("LANGUAGE", E, "Script language", ["JAVASCRIPT", "JAVASCRIPT1.1", "JAVASCRIPT1.2"]),
                               a("SRC", U, "Script file")]),
    ("NOSCRIPT", REQ, "Content shown without scripts", []),
]
TEMPLATES = [
    ("COREATTRS", NONE, "Attributes every element of the body takes", CORE),
    ("LANGUAGE", NONE, "Language and text direction", I18N),
    ("EVENTS", NONE, "Script events of the mouse and keyboard", EVENTS),
    ("FOCUSEVENTS", NONE, "Focus events and keyboard access", [TABINDEX, ACCESSKEY] + FOCUS),
    ("CELLALIGN", NONE, "Alignment of table cell contents", CELLH + CELLV),
    ("PAGECOLORS", NONE, "Colours of a page", pick("BODY", ["BACKGROUND", "BGCOLOR", "TEXT", "LINK", "VLINK", "ALINK"])),
    ("IMAGEPLACEMENT", NONE, "Size and placement of an image or object",
     pick("IMG", ["WIDTH", "HEIGHT", "ALIGN", "BORDER", "HSPACE", "VSPACE"])),
]

FILES = [
    ("HTMLSpec4.stx", "HTML 4.01 Recommendation (HTMLSpec4.stx)", HTML4, COLORS),
    ("HTMLSpec3_2.stx", "HTML 3.2 Reference Specification (HTMLSpec3_2.stx)", HTML32, COLORS),
    ("Netscape1.stx", "NS 1 Netscape Navigator 1 extensions (Netscape1.stx)", NETSCAPE1, []),
    ("Netscape2.stx", "NS 2 Netscape Navigator 2 extensions (Netscape2.stx)", NETSCAPE2, []),
    ("Netscape3.stx", "NS 3 Netscape Navigator 3 extensions (Netscape3.stx)", NETSCAPE3, []),
    ("Netscape4.stx", "NS 4 Netscape Communicator 4 extensions (Netscape4.stx)", NETSCAPE4, []),
    ("IE2.stx", "IE 2 Internet Explorer 2 extensions (IE2.stx)", IE2, []),
    ("IE3.stx", "IE 3 Internet Explorer 3 extensions (IE3.stx)", IE3, []),
    ("javascript.stx", "JavaScript event handlers (javascript.stx)", JAVASCRIPT, []),
    ("template.stt", "Attribute templates (template.stt)", TEMPLATES, []),
]


def esc(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def line(*fields):
    return "\t".join(esc(f) for f in fields) + "\n"


def render(description, tags, colors):
    out = ["# Tabrix syntax file: see docs/syntax-files.md for the format.\n", line("TABRIX-SYNTAX", "1"),
           line("DESCRIPTION", description)]
    seen = set()
    for name, closing, desc, attrs in tags:
        assert name not in seen, name
        seen.add(name)
        out.append(line("TAG", name, closing, desc))
        names = set()
        for aname, kind, adesc, values in attrs:
            assert aname not in names, (name, aname)
            names.add(aname)
            out.append(line("ATTR", aname, kind, adesc))
            assert (kind == E) == bool(values), (name, aname)
            for vname, vdesc in values:
                out.append(line("VALUE", vname, vdesc))
    for cname, value in colors:
        out.append(line("COLOR", cname, value))
    return "".join(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for file_name, description, tags, colors in FILES:
        with open(os.path.join(OUT, file_name), "w", encoding="utf-8", newline="\n") as f:
            f.write(render(description, tags, colors))


if __name__ == "__main__":
    main()
