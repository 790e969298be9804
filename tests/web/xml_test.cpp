// The browser build's XML reader against the real tinyxml2: every particle file of the pack and a
// table of awkward documents must read the same through both.
#include "engine/web/xml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>  // Required for: getpid

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both trees, element by element: names, texts, attributes and children; the first difference.
std::string difference(const tinyxml2::XMLElement* want, const eng::xml::XMLElement* got,
                       const std::string& where = "") {
  // Two missing elements count as equal; one missing side is a difference by itself.
  if (!want && !got) return {};
  if (!want || !got)
    return where + ": expected " + (want ? want->Name() : "nothing") + ", got " +
           (got ? got->Name() : "nothing");
  const std::string here = where + "/" + want->Name();
  if (std::string(want->Name()) != got->Name())
    return here + ": expected the name " + want->Name() + ", got " + got->Name();
  const char* wt = want->GetText();
  const char* gt = got->GetText();
  // A missing text and an empty one are different answers, so presence is compared first. Once
  // that matches, a non-null wt means a non-null gt, and no std::string is built from null.
  if ((wt == nullptr) != (gt == nullptr) || (wt && std::string(wt) != gt))
    return here + ": expected the text \"" + (wt ? wt : "(none)") + "\", got \"" +
           (gt ? gt : "(none)") + "\"";
  for (const tinyxml2::XMLAttribute* a = want->FirstAttribute(); a; a = a->Next()) {
    const char* v = got->Attribute(a->Name());
    if (!v || std::string(v) != a->Value())
      return here + ": expected the attribute " + a->Name() + "=\"" + a->Value() + "\", got " +
             (v ? "\"" + std::string(v) + "\"" : "none");
  }
  const tinyxml2::XMLElement* w = want->FirstChildElement();
  const eng::xml::XMLElement* g = got->FirstChildElement();
  // Runs until both lists are used up; the shorter one stays at nullptr. With children a, b wanted
  // and a, b, c read, the third round calls difference(nullptr, c), which reports that nothing was
  // expected there. Passing the path down makes messages start like /a/k.
  for (; w || g;
       w = w ? w->NextSiblingElement() : nullptr, g = g ? g->NextSiblingElement() : nullptr)
    if (std::string d = difference(w, g, here); !d.empty()) return d;
  return {};
}

struct Case {
  const char* what;
  std::string text;
};

// Documents both readers take, with the trees they must agree on.
const std::vector<Case> kReadable = {
    {"a plain particle file",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
     "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"
     "<dict>\n  <key>maxParticles</key>\n  <integer>40</integer>\n  <key>on</key><true/>\n"
     "</dict>\n</plist>\n"},
    {"named entities and character references",
     "<a><k>fish &amp; chips &lt;3 &gt; &quot;x&quot; &apos;y&apos; &#65;&#x42;&#x20AC;</k></a>"},
    {"an unknown entity stays as written", "<a><k>&nbsp;x &bogus y</k></a>"},
    {"text keeps its spaces", "<a><k>  spaced out  </k><v>\n\t1.5\n</v></a>"},
    {"whitespace alone is no text", "<a><k>   </k><v>\n</v></a>"},
    {"comments between and inside elements",
     "<!-- top --><a><!-- first --><k>x</k><!-- between --><v>y<!-- in -->z</v></a>"},
    {"a comment before the text does not hide it",
     "<a><k><!-- c -->x</k><v><!--a--><!--b-->y</v></a>"},
    {"CDATA is text", "<a><k><![CDATA[<not> & a tag]]></k><v>  <![CDATA[x]]></v></a>"},
    {"self-closing elements and attributes in both quotes",
     "<a x='1' y=\"two &amp; three\"><b/><c z = 'q' /></a>"},
    {"a DOCTYPE with an internal subset",
     "<!DOCTYPE a [ <!ENTITY e \"x\"> <!ELEMENT a ANY> ]>\n<a><k>v</k></a>"},
    {"Windows line ends", "<a>\r\n<k>one\r\ntwo\rthree</k>\r\n</a>\r\n"},
    {"a byte order mark", "\xEF\xBB\xBF<a><k>x</k></a>"},
    {"declarations before everything", "<?xml version=\"1.0\"?><?other?>\n<a><k>x</k></a>"},
    {"CDATA inside a child is the child's text", "<a><k><![CDATA[x]]></k></a>"},
    {"a closing tag with spaces before its end", "<a><k>x</k  ></a >"},
};

// Documents both readers refuse.
const std::vector<Case> kBroken = {
    {"a closing tag of another name", "<a><k>x</v></a>"},
    {"an element never closed", "<a><k>x</k>"},
    {"a tag cut short", "<a><k"},
    {"an attribute without a value", "<a x></a>"},
    {"an attribute without quotes", "<a x=1></a>"},
    {"a comment never closed", "<a><!-- forever</a>"},
    {"CDATA never closed", "<a><![CDATA[x</a>"},
    {"a declaration inside an element", "<a><?pi data?><k>x</k></a>"},
    {"a declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>"},
};

// nested(2) puts x inside two n elements, so difference() has to recurse through the full depth
// before it reaches x.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<n>";
  s += "x";
  for (int i = 0; i < depth; ++i) s += "</n>";
  return s;
}

// The tables with the nesting cases (tinyxml2 refuses elements 99 deep).
std::vector<Case> readable() {
  std::vector<Case> all = kReadable;
  // 98 here and 99 in broken() lie on either side of the limit, so a reader that counts one level
  // too many or too few fails one of the tests.
  all.push_back({"deep nesting within the limit", nested(98)});
  return all;
}
std::vector<Case> broken() {
  std::vector<Case> all = kBroken;
  all.push_back({"nesting deeper than the limit", nested(99)});
  return all;
}

TEST(XmlReaderTest, ReadsEveryAwkwardDocumentAsTinyxml2Does) {
  for (const Case& c : readable()) {
    const std::string& text = c.text;
    tinyxml2::XMLDocument want;
    // ASSERT, because a document tinyxml2 refuses does not belong in the table and gives no tree
    // to measure against. The reader's own result is only an EXPECT, so a bad case still lets the
    // later ones run.
    ASSERT_EQ(want.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << c.what;
    eng::xml::XMLDocument got;
    EXPECT_EQ(got.Parse(text.c_str(), text.size()), eng::xml::XML_SUCCESS)
        << c.what << ": " << got.ErrorStr();
    // Comparing with the empty string makes a failure print the path and the first difference, not
    // just "false".
    EXPECT_EQ(difference(want.RootElement(), got.RootElement()), "") << c.what;
  }
}

// Only the refusal has to match: the two error codes are not compared with each other, so the
// reader may report a different one from tinyxml2.
TEST(XmlReaderTest, RefusesEveryDocumentTinyxml2Refuses) {
  for (const Case& c : broken()) {
    const std::string& text = c.text;
    tinyxml2::XMLDocument want;
    ASSERT_NE(want.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << c.what;
    eng::xml::XMLDocument got;
    EXPECT_NE(got.Parse(text.c_str(), text.size()), eng::xml::XML_SUCCESS) << c.what;
    EXPECT_TRUE(got.Error()) << c.what;
    EXPECT_EQ(got.RootElement(), nullptr) << c.what << ": a refused document holds nothing";
    EXPECT_NE(std::string(got.ErrorName()), "XML_SUCCESS") << c.what;
  }
}

TEST(XmlReaderTest, NamesTheErrorsTheParticleLoaderReports) {
  // The expected codes are spelled out, with no tinyxml2 run beside them. A line of 0 means the
  // line number is not checked.
  struct Named {
    const char* what;
    std::string text;
    eng::xml::XMLError want;
    int line;
  };
  const std::vector<Named> cases = {
      {"an empty document", "", eng::xml::XML_ERROR_EMPTY_DOCUMENT, 0},
      {"only a declaration and a comment", "<?xml version=\"1.0\"?>\n<!-- x -->\n",
       eng::xml::XML_ERROR_EMPTY_DOCUMENT, 3},
      {"a mismatched tag on line 3", "<a>\n<k>x\n</v></a>", eng::xml::XML_ERROR_MISMATCHED_ELEMENT,
       3},
  };
  for (const Named& c : cases) {
    eng::xml::XMLDocument doc;
    EXPECT_EQ(doc.Parse(c.text.c_str(), c.text.size()), c.want) << c.what;
    EXPECT_EQ(doc.ErrorID(), c.want) << c.what;
    if (c.line) {
      EXPECT_EQ(doc.ErrorLineNum(), c.line) << c.what;
    }
    EXPECT_EQ(std::string(doc.ErrorName()), eng::xml::XMLDocument::ErrorIDToName(c.want));
  }
}

TEST(XmlReaderTest, ReadsNumbersAsTinyxml2Does) {
  const std::vector<std::string> texts = {"1.5", "  -2e3 ", "40",   "1.5abc", "abc", "",
                                          "nan", "0x10",    "true", "False",  "1"};
  for (const std::string& t : texts) {
    // The root is used below without a check, so an entry must leave the document well formed. The
    // empty entry gives an element with no text, so the queries have nothing to convert.
    const std::string text = "<v>" + t + "</v>";
    tinyxml2::XMLDocument want;
    want.Parse(text.c_str());
    eng::xml::XMLDocument got;
    got.Parse(text.c_str());
    // None of the texts means -7, so a query that leaves its output alone can be told from one
    // that stores something, and both readers must do the same.
    double wd = -7, gd = -7;
    // The two enums are unrelated types, so the codes are compared as ints; this holds only while
    // the reader numbers its results as tinyxml2 does.
    EXPECT_EQ(static_cast<int>(got.RootElement()->QueryDoubleText(&gd)),
              static_cast<int>(want.RootElement()->QueryDoubleText(&wd)))
        << "\"" << t << "\" as a double";
    // NaN is unequal even to itself, so matching readings of "nan" would fail here; the result
    // codes are compared either way.
    if (!std::isnan(wd)) {
      EXPECT_EQ(gd, wd) << "\"" << t << "\"";
    }
    int wi = -7, gi = -7;
    EXPECT_EQ(static_cast<int>(got.RootElement()->QueryIntText(&gi)),
              static_cast<int>(want.RootElement()->QueryIntText(&wi)))
        << "\"" << t << "\" as an int";
    EXPECT_EQ(gi, wi) << "\"" << t << "\"";
    // A bool has no spare value like -7: an untouched output looks like a stored false, and only
    // the result code separates them.
    bool wb = false, gb = false;
    EXPECT_EQ(static_cast<int>(got.RootElement()->QueryBoolText(&gb)),
              static_cast<int>(want.RootElement()->QueryBoolText(&wb)))
        << "\"" << t << "\" as a bool";
    EXPECT_EQ(gb, wb) << "\"" << t << "\"";
  }
}

// The children in order are a, b, a, c. The repeated a makes first and last lookups differ, and
// the sibling searches must step over another name: from the first a past b, and from c back past
// the second a.
TEST(XmlReaderTest, FindsElementsByNameAmongSiblings) {
  eng::xml::XMLDocument doc;
  ASSERT_EQ(doc.Parse("<r><a>1</a><b>2</b><a>3</a><c/></r>"), eng::xml::XML_SUCCESS);
  const eng::xml::XMLElement* r = doc.RootElement();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ChildElementCount(), 4);
  EXPECT_STREQ(r->FirstChildElement("b")->GetText(), "2");
  EXPECT_STREQ(r->LastChildElement("a")->GetText(), "3");
  EXPECT_STREQ(r->FirstChildElement()->NextSiblingElement("a")->GetText(), "3");
  EXPECT_STREQ(r->LastChildElement()->PreviousSiblingElement("b")->GetText(), "2");
  EXPECT_EQ(r->FirstChildElement("zzz"), nullptr);
  EXPECT_EQ(r->LastChildElement()->NextSiblingElement(), nullptr);
  EXPECT_EQ(r->FirstChildElement()->Parent(), r);
  EXPECT_TRUE(r->LastChildElement()->NoChildren());
}

// Every particle file the game ships, read by both.
TEST(XmlReaderTest, ReadsEveryParticleFileOfThePackAsTinyxml2Does) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(CHAATCART_ASSET_DIR)) {
    if (entry.path().extension() != ".plist") continue;
    ++files;
    const std::string path = entry.path().string();
    tinyxml2::XMLDocument want;
    ASSERT_EQ(want.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    eng::xml::XMLDocument got;
    ASSERT_EQ(got.LoadFile(path.c_str()), eng::xml::XML_SUCCESS) << path << ": " << got.ErrorStr();
    EXPECT_EQ(difference(want.RootElement(), got.RootElement()), "") << path;
  }
  // An empty folder would skip the loop and pass, so at least 6 files must have been read.
  EXPECT_GT(files, 5) << "expected the pack's particle files in " << CHAATCART_ASSET_DIR;
}

TEST(XmlReaderTest, TellsAMissingFileFromAnEmptyOne) {
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("chaatcart-xml-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string empty = (dir / "empty.plist").string();
  std::ofstream(empty).close();
  eng::xml::XMLDocument doc;
  EXPECT_EQ(doc.LoadFile((dir / "missing.plist").c_str()), eng::xml::XML_ERROR_FILE_NOT_FOUND);
  // The same document is loaded again, so this also shows that a new load replaces the earlier
  // error.
  EXPECT_EQ(doc.LoadFile(empty.c_str()), eng::xml::XML_ERROR_EMPTY_DOCUMENT);
  fs::remove_all(dir);
}

}  // namespace
