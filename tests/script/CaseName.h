// Names each row of a test table after its `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kimbo {

struct CaseName
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

} // namespace kimbo
