// For tests only: the element tables of the fixture edition "BookA", built from their
// text form into the test programs' data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/program_utils.h"

inline void OpenFixtureTables(TElementProperties& Properties, std::uint8_t PropertyKind) {
    Properties.SetConstDir(GetDefaultBooksDir() + "BookA/Const");
    Properties.SetDrawDir(GetDefaultBooksDir() + "BookA/Draw");
    Properties.SetRefOrganDir(GetDefaultBooksDir() + "BookA/RefOrgan");
    Properties.PropertyKind = PropertyKind;
}

// The process's element properties on the fixture tables (organisation kind 1), with an
// empty attribute cache before and after each test.
class FixtureTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenFixtureTables(GetElementProperties(), 1);
        GetAttributeManager().Clear();
    }
    void TearDown() override { GetAttributeManager().Clear(); }
};
