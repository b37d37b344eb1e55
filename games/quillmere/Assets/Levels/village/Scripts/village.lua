-- The village level: two places, the meadow outside and the hall inside the house.
keyFound = false
