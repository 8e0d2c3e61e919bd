#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A table row's `name` as its test name: letters and digits kept, the rest '_'.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}
