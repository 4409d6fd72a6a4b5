// Hostile and broken SVG files: each is refused or fails clearly, and none reaches outside the
// text it was given.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "svg/import_convert.h"
#include "svg/native/libxml_reader.h"

namespace nestrel {
namespace {

// What the importer made of the text: "converted", the refusal, or "failed: " and the message.
std::string outcome(const std::string& text) {
  // The refusal is caught ahead of the general exception so that the two stay apart: a test can
  // then tell a deliberate refusal from an error that slipped through.
  try {
    svgimport::convert(text, parseXml);
    return "converted";
  } catch (const svgimport::Unconvertible& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("failed: ") + e.what();
  }
}

// Calls the reader directly, to see the precise message that convert replaces with its general
// refusal.
std::string xmlError(const std::string& text) {
  try {
    parseXml(text);
    return "parsed";
  } catch (const XmlError& e) {
    return e.what();
  }
}

// The refusal that stands for every parse error in these tests, so a comparison with it shows that
// the text was stopped at parsing and not later.
const std::string NOT_XML = "a file that is not well-formed XML";

// Entities of `levels` levels, each referring `fanout` times to the one below.
std::string laughs(int levels, const std::string& where, int fanout = 10) {
  std::string dtd = "<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= levels; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " \"";
    // Each level multiplies the one below: nine levels of ten references make 10^9 copies of
    // "lol", three billion characters from a text of a few hundred bytes.
    for (int k = 0; k < fanout; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  const std::string ref = "&l" + std::to_string(levels) + ";";
  // The reference is tried in both places because a parser handles entities in attribute values
  // and in content separately.
  const std::string body = where == "attribute" ? "<rect width='1' height='1' id='" + ref + "'/>"
                                                : "<text>" + ref + "</text>";
  return "<!DOCTYPE svg [" + dtd + "]><svg xmlns='http://www.w3.org/2000/svg' " +
         "viewBox='0 0 9 9'>" + body + "</svg>";
}

TEST(SvgImportBadInput, EntityBombsAreRefusedNotExpanded) {
  EXPECT_EQ(outcome(laughs(9, "text")), NOT_XML);
  EXPECT_EQ(outcome(laughs(9, "attribute")), NOT_XML);
  EXPECT_NE(xmlError(laughs(9, "text")), "parsed");
  // Quadratic blow-up: one large entity referenced many times, no nesting at all.
  std::string refs;
  // 20000 references to 50000 characters would expand to 10^9 characters, from a document of about
  // 110 kB.
  for (int i = 0; i < 20000; ++i) refs += "&a;";
  const std::string quadratic = "<!DOCTYPE svg [<!ENTITY a \"" + std::string(50000, 'x') +
                                "\">]><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'>"
                                "<text>" +
                                refs + "</text></svg>";
  EXPECT_EQ(outcome(quadratic), NOT_XML);
  // Parameter entities are not expanded at all.
  EXPECT_EQ(xmlError("<!DOCTYPE svg [<!ENTITY % p \"<!ENTITY x 'y'>\"> %p;]><svg/>"),
            "a parameter entity, which this reader does not expand: %p");
  // A few small entities, as some illustration programs write them, are fine; libxml2 bounds
  // the expansion by the size of the document, so even a hundredfold one is refused here.
  EXPECT_EQ(outcome(laughs(1, "text", 2)), "converted");
  EXPECT_EQ(outcome(laughs(1, "attribute", 2)), "converted");
}

// Each reference costs the parser a node and the copy its expansion, never more: libxml2's own
// substitution would merge a million expansions into one growing text, for half a minute.
TEST(SvgImportBadInput, ManyReferencesStayWithinTheExpansionBudget) {
  // Builds a text with count references to one entity of length characters, so the expanded size
  // is simply their product.
  auto many = [](int count, int length) {
    std::string refs;
    for (int i = 0; i < count; ++i) refs += "&e;";
    return "<!DOCTYPE svg [<!ENTITY e \"" + std::string(static_cast<std::size_t>(length), 'x') +
           "\">]><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'><text>" + refs +
           "</text></svg>";
  };
  // 300000 times 4 is 1200000 characters, above the limit of 1048576. The case below with 1000
  // times 5 is far under it and has to pass.
  EXPECT_EQ(xmlError(many(300000, 4)),
            "entities that expand to more than 1048576 characters, which this reader does not "
            "expand");
  EXPECT_EQ(outcome(many(300000, 4)), NOT_XML);
  EXPECT_EQ(outcome(many(1000, 5)), "converted");
}

// Gives each test its own folder of real files, so that an entity pointing at them could be read
// if the parser tried.
class SvgImportBadInputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running in parallel out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("nestrel-import-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // content is on disk before any parse.
    std::ofstream(path) << content;
    return "file://" + path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(SvgImportBadInputFiles, ExternalEntitiesAreNeverRead) {
  // A marker that appears in the files but in none of the attempts, so finding it in a result
  // means a file was read.
  const std::string secret = "TOP-SECRET-7f3a";
  const std::string plain = file("secret.txt", secret);
  const std::string dtd = file("leak.dtd", "<!ENTITY leak \"" + secret + "\">");
  const std::string svgOpen = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'>";
  // The ways XML can name a file: an entity in text and in an attribute, a parameter entity, an
  // external DTD, an unparsed entity, and a stylesheet instruction together with an XInclude.
  const std::vector<std::string> attempts{
      "<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"" + plain + "\">]>" + svgOpen +
          "<text>&xxe;</text></svg>",
      "<!DOCTYPE svg [<!ENTITY xxe SYSTEM \"" + plain + "\">]>" + svgOpen +
          "<rect width='1' height='1' id='&xxe;'/></svg>",
      "<!DOCTYPE svg [<!ENTITY % ext SYSTEM \"" + dtd + "\"> %ext;]>" + svgOpen +
          "<text>&leak;</text></svg>",
      "<!DOCTYPE svg SYSTEM \"" + dtd + "\">" + svgOpen + "<text>&leak;</text></svg>",
      "<!DOCTYPE svg [<!ENTITY pic SYSTEM \"" + plain + "\" NDATA png>]>" + svgOpen +
          "<rect width='1' height='1'/></svg>",
      "<?xml-stylesheet href=\"" + plain + "\"?>" + svgOpen +
          "<text><xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href='" + plain +
          "' parse='text'/></text></svg>",
  };
  for (const std::string& text : attempts) {
    std::string content;
    // Both refusing the text and parsing it without the file are acceptable. The secret is looked
    // for in the tree and in the error message, as a message could quote it too.
    try {
      content = parseXml(text).textContent();
    } catch (const XmlError& e) {
      EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
    }
    EXPECT_EQ(content.find(secret), std::string::npos) << text;
    const std::string result = outcome(text);
    EXPECT_EQ(result.find(secret), std::string::npos) << result;
    // Searching backwards from position 0 tests the beginning of the string: the outcome may be a
    // conversion or a refusal, but not an unexpected exception.
    EXPECT_EQ(result.rfind("failed", 0), std::string::npos) << result;
  }
  EXPECT_EQ(xmlError(attempts[0]), "an external entity, which this reader never loads: xxe");
}

TEST(SvgImportBadInput, NothingIsFetchedFromTheNetwork) {
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_in address{};
  // The port stays zero, so the system picks a free one; getsockname below reads which, and the
  // URL is built from it.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening is enough. The kernel completes a connection into the backlog without an accept, so
  // an attempt would be seen even though nobody answers it.
  ASSERT_EQ(::listen(server, 8), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

  const std::string svgOpen = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'>";
  for (const std::string& text : {
           "<!DOCTYPE svg SYSTEM \"" + url + "\">" + svgOpen + "<text>&e;</text></svg>",
           "<!DOCTYPE svg [<!ENTITY e SYSTEM \"" + url + "\">]>" + svgOpen +
               "<text>&e;</text></svg>",
           "<!DOCTYPE svg [<!ENTITY % e SYSTEM \"" + url + "\"> %e;]>" + svgOpen + "</svg>",
           svgOpen + "<image href='" + url + "' width='1' height='1'/></svg>",
       }) {
    // The outcome is ignored on purpose: whether the text converts is not the question here, just
    // whether it caused a connection.
    outcome(text);
  }
  // Zero means that 200 ms passed with no connection waiting; a pending one would make the socket
  // readable and the result 1.
  pollfd waiting{server, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 200), 0) << "the parser connected to " << url;
  ::close(server);
}

TEST(SvgImportBadInput, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // Wraps one small rectangle in depth groups, so the depth is the sole difference between the
  // texts.
  auto nested = [](int depth) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'>";
    for (int i = 0; i < depth; ++i) text += "<g>";
    text += "<rect width='1' height='1'/>";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text + "</svg>";
  };
  EXPECT_EQ(outcome(nested(200)), "converted");
  // The limit lies between 200 and 300 levels; libxml2's default is 256. A million levels must end
  // the same way, as an error and not a crash.
  EXPECT_EQ(outcome(nested(300)), NOT_XML);
  EXPECT_EQ(outcome(nested(1000000)), NOT_XML);
}

TEST(SvgImportBadInput, AFiftyMegabyteAttributeIsRefused) {
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'><path d='M0 0";
  // Reserved in advance, with room for the closing tags, so that growing by five characters at a
  // time does not keep copying the text.
  text.reserve(50 * 1024 * 1024 + 100);
  while (text.size() < 50 * 1024 * 1024) text += " L1 1";
  text += "'/></svg>";
  // The XML is well formed, so the size is the reason for the refusal: libxml2 by default limits a
  // single value to ten million bytes.
  EXPECT_EQ(outcome(text), NOT_XML);
}

TEST(SvgImportBadInput, BinaryGarbageIsRefused) {
  // A fixed seed makes the same bytes on every run, so a round that fails can be repeated.
  std::mt19937 random(20261215);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 4096), '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xff);
    // Half of them start like an SVG, so the parser gets past the first byte.
    if (round % 2) bytes = "<svg xmlns='http://www.w3.org/2000/svg'>" + bytes;
    EXPECT_EQ(outcome(bytes), NOT_XML) << "round " << round;
  }
  // The length is given so that the zero byte inside the tag and the ">" after it reach the
  // parser.
  EXPECT_EQ(outcome(std::string("<svg\0>", 6)), NOT_XML);
}

}  // namespace
}  // namespace nestrel
