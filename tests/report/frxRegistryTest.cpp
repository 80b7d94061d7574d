/*
 * Tests the object and script registries and the resource text lookup. Registering the same
 * category twice keeps a single entry, objects are listed by category and removed by class name,
 * script enums and classes are found by name with nullptr for unknown names, and resourceText
 * gives back the key itself when no text is known for it.
 */
#include "report/template/frxRegistry.h"
#include "report/model/frxRes.h"

#include <gtest/gtest.h>

TEST(ReportRegistry, CategoriesObjectsAndScriptTypes)
{
    ObjectRegistry objects;
    objects.RegisterCategory({ "Barcode", "obCatBarcode", 23 });
    objects.RegisterCategory({ "Barcode", "obCatBarcode", 23 }); // once only
    objects.RegisterObject({ "Barcode", "TfrxBarCodeView", "EAN13", 15, nullptr });
    objects.RegisterObject({ "Other", "TfrxMemoView", "Text", 0, nullptr });
    EXPECT_EQ(objects.Categories().size(), 1u);
    ASSERT_EQ(objects.InCategory("Barcode").size(), 1u);
    EXPECT_EQ(objects.InCategory("Barcode")[0]->flags, 15);
    // Removing by class name empties the Barcode category's object list, which means InCategory
    // reflects unregistration right away.
    objects.UnregisterClass("TfrxBarCodeView");
    EXPECT_TRUE(objects.InCategory("Barcode").empty());

    ScriptRegistry script;
    script.AddEnum("TQRErrorLevels", "ecL, ecM, ecQ, ecH");
    script.AddClass("TfrxBarcode2DView", "TfrxView");
    ASSERT_NE(script.FindEnum("TQRErrorLevels"), nullptr);
    EXPECT_EQ(script.FindEnum("TQRErrorLevels")->values, "ecL, ecM, ecQ, ecH");
    EXPECT_EQ(script.FindClass("TfrxBarcode2DView")->parent, "TfrxView");
    EXPECT_EQ(script.FindClass("Nope"), nullptr);
}

TEST(ReportResources, KnownKeysAndFallback)
{
    EXPECT_EQ(report::resourceText("obBarC"), "Barcode object");
    EXPECT_EQ(report::resourceText("obCatBarcode"), "Barcode");
    EXPECT_EQ(report::resourceText("bcCalcChecksum"), "Calc Checksum");
    EXPECT_EQ(report::resourceText("bcShowText"), "Show Text");
    // An unknown key comes back unchanged, not as an empty string.
    EXPECT_EQ(report::resourceText("noSuchKey"), "noSuchKey");
}
