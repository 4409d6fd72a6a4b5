// The policy reaches every page ahead of its scripts; files are served with their types.
#include <gtest/gtest.h>

#include "core/identity.h"
#include "core/pages.h"

namespace nestrel {
namespace {

// Checks where withContentSecurityPolicy puts the policy in a page and which type contentTypeOf
// gives a path. A policy in a meta element does not cover what stands before it, so it has to come
// ahead of the first script. The place is the first of these that the page offers: after the head
// tag, after the html tag, after the doctype, or at the very start.
TEST(ContentSecurityPolicy, GoesAheadOfThePagesFirstScript) {
  const std::string meta = std::string("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                           CONTENT_SECURITY_POLICY + "\">";
  // Tags match in either letter case and with attributes, but header must not be taken for head.
  const std::pair<const char*, std::string> cases[] = {
      {"<!doctype html><html><head><script src=a.js></script></head></html>",
       "<!doctype html><html><head>" + meta + "<script src=a.js></script></head></html>"},
      {"<HTML lang=en><HEAD data-x=\"1\"><script>",
       "<HTML lang=en><HEAD data-x=\"1\">" + meta + "<script>"},
      {"<html><header></header><script>", "<html>" + meta + "<header></header><script>"},
      {"<!DOCTYPE html><script>", "<!DOCTYPE html>" + meta + "<script>"},
      {"<script src=a.js></script>", meta + "<script src=a.js></script>"},
      {"", meta},
  };
  for (const auto& [page, served] : cases)
    EXPECT_EQ(withContentSecurityPolicy(page), served) << page;
}

TEST(ContentType, FollowsTheExtension) {
  EXPECT_EQ(contentTypeOf("/index.html"), "text/html;charset=utf-8");
  EXPECT_EQ(contentTypeOf("/nestrel.wasm"), "application/wasm");
  // The extension is compared without regard to case.
  EXPECT_EQ(contentTypeOf("/app/main.JS"), "text/javascript;charset=utf-8");
  EXPECT_EQ(contentTypeOf("/icons/tool.svg"), "image/svg+xml");
  // The only dot is in the folder's name, so the file has no extension and gets the general type,
  // as an unknown extension does.
  EXPECT_EQ(contentTypeOf("/v1.2/README"), "application/octet-stream");
  EXPECT_EQ(contentTypeOf("/data.bin"), "application/octet-stream");
}

}  // namespace
}  // namespace nestrel
