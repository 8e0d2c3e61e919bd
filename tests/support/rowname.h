#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names each row of a table after its `name`: letters and digits kept, the
// rest '_'. Pass RowName() as the last argument of INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};
