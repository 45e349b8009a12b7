% boxlerp help placeholder
